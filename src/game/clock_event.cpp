// The 10-second clock event: the time bar and the time limit.
#include "game/clock_event.h"

#include "game/endings.h"
#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/periodic_event.h"
#include "presentation/board_layout.h"
#include "presentation/colours.h"
#include "sound/clip_player.h"

namespace zwirbelix {

namespace {

constexpr int kWarningTick = 55;
constexpr int kLastTick = 63;

}  // namespace

void onClockTick(Game& g) {
  GameState& s = g.state;
  {
    const PointerHidden hidden(g.machine, g.mouse);
    ++s.clockTicks;
    const int x = kTimeBarRight + 1 - s.clockTicks;  // tick 1 the rightmost column
    g.canvas.drawLine(x, kTimeBarTop, x, kTimeBarBottom, kTimeSpentRed);
  }
  if (s.clockTicks == kWarningTick) playClip(g.machine, g.sound, kOneMinuteClip);
  if (s.clockTicks >= kLastTick) {
    periodicEventOff(g.machine);
    playClip(g.machine, g.sound, kTooBadClip);
    throw GameOver{Ending::TimeOver};
  }
}

}  // namespace zwirbelix
