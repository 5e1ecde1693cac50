#pragma once
// Plays a recorded game back: its events fed into the machine as the host
// would feed the player's, each when the machine's time reaches its moment.
#include <cstddef>
#include <cstdint>

#include "host/shell/replay_format.h"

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

}  // namespace zwirbelix
