#pragma once
// The game's time on a host that records or replays it: it moves only when
// the game waits, to the moment the wait ends. What the game does between two
// waits takes no time, so a recording's moments are all its replay must meet.
#include <algorithm>
#include <cstdint>

namespace zwirbelix {

class SteppedTime {
 public:
  std::uint64_t micros() const { return micros_; }

  // The wait's end is met at its very moment, however late the host woke:
  // a replay comes to the same one.
  void meet(std::uint64_t untilMicros) { micros_ = std::max(micros_, untilMicros); }

  // The player's input ends the wait at the live moment it is taken in.
  // take() feeds it and says whether any reached the game; a wake that brings
  // the game nothing leaves the time as it was, so the game takes no look a
  // replay could not repeat.
  template <typename Take>
  bool takeInputAt(std::uint64_t liveMicros, Take take) {
    const std::uint64_t before = micros_;
    micros_ = std::max(micros_, liveMicros);
    if (take()) return true;
    micros_ = before;
    return false;
  }

 private:
  std::uint64_t micros_ = 0;
};

}  // namespace zwirbelix
