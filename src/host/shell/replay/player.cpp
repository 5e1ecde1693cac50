/*
 * Hands recorded events, in stored order, to the same keyboard, mouse and quit flag that live
 * input reaches, and steps and names the playback pace.
 */
#include "host/shell/replay/player.h"

#include "platform/host.h"
#include "platform/machine.h"

namespace zwirbelix {

void applyReplayEvent(Machine& machine, const ReplayEvent& event) {
  switch (event.kind) {
    case ReplayEvent::Kind::key: machine.keyboard.press(event.key); break;
    case ReplayEvent::Kind::pointerTo: machine.pc.mouse.moveTo(event.x, event.y); break;
    case ReplayEvent::Kind::pointerBy: machine.pc.mouse.moveBy(event.x, event.y); break;
    case ReplayEvent::Kind::buttons: machine.pc.mouse.setButtons(event.buttons); break;
    case ReplayEvent::Kind::close: machine.quitRequested = true; break;
  }
}

void ReplayFeed::feedDue(Machine& machine, std::uint64_t machineMicros) {
  // Stops at the first event still ahead, so events must be sorted by time; those sharing a moment
  // all go in during one call.
  while (next_ < replay_.events.size() && replay_.events[next_].micros <= machineMicros) {
    applyReplayEvent(machine, replay_.events[next_++]);
  }
}

int fasterReplayPace(int quarters) { return quarters >= kFastestReplayPace ? kFastestReplayPace : quarters * 2; }

int slowerReplayPace(int quarters) { return quarters <= kSlowestReplayPace ? kSlowestReplayPace : quarters / 2; }

std::string replayPaceText(int quarters) {
  // Four quarters are 1x and 32 give 8x; below four the fraction is turned over, so 2 gives 1/2x.
  // Zero would divide by zero.
  if (quarters >= 4) return std::to_string(quarters / 4) + "x";
  return "1/" + std::to_string(4 / quarters) + "x";
}

std::uint64_t ReplayFeed::nextMicros() const { return done() ? kNeverMicros : replay_.events[next_].micros; }

}  // namespace zwirbelix
