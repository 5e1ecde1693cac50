#pragma once
// Plays a recorded game back: its events fed into the machine as the host
// would feed the player's, each when the machine's time reaches its moment.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/shell/replay/replay_format.h"

namespace zwirbelix {

class Machine;

// What the host would have done for the event: a key queued, the pointer
// moved, the buttons set, the window closed.
void applyReplayEvent(Machine& machine, const ReplayEvent& event);

// A host that pumps input now and then (the desktop) feeds the events that are due at each pump.
class ReplayFeed {
 public:
  explicit ReplayFeed(const Replay& replay) : replay_(replay) {}
  // Feeds every event at or before machineMicros not fed yet.
  void feedDue(Machine& machine, std::uint64_t machineMicros);
  // The moment of the next event; kNeverMicros after the last.
  std::uint64_t nextMicros() const;
  bool done() const { return next_ >= replay_.events.size(); }

 private:
  const Replay& replay_;
  std::size_t next_ = 0;
};

// The paces a replay plays at, in quarters of the host's (HeldClock): 1/4x to 8x.
inline constexpr int kSlowestReplayPace = 1;
inline constexpr int kFastestReplayPace = 32;
// The next pace up or down, doubling or halving; the end of the range stays.
int fasterReplayPace(int quarters);
int slowerReplayPace(int quarters);
// "1/4x", "1/2x", "1x", "2x", "4x", "8x".
std::string replayPaceText(int quarters);

// Past its last event a recording that ended neither with the game nor with a
// closed window (the program stopped by an error) ends here: longer than a
// whole game's time bar.
inline constexpr std::uint64_t kReplayTailMicros = 11ULL * 60 * 1'000'000;

}  // namespace zwirbelix
