#pragma once
// The game's time, which can stand still: the host's counter less every
// stretch it was held. Everything the game derives from time (the clock
// event, the time bar, a clip's progress) stops and goes on together.
#include <cstdint>

namespace zwirbelix {

class TimeHold {
 public:
  std::uint64_t gameMicros(std::uint64_t realMicros) const {
    return (held_ ? heldAtMicros_ : realMicros) - heldTotalMicros_;
  }
  void hold(bool on, std::uint64_t realMicros) {
    if (on == held_) return;
    if (on) {
      heldAtMicros_ = realMicros;
    } else {
      heldTotalMicros_ += realMicros - heldAtMicros_;
    }
    held_ = on;
  }
  bool held() const { return held_; }

 private:
  bool held_ = false;
  std::uint64_t heldAtMicros_ = 0;
  std::uint64_t heldTotalMicros_ = 0;
};

}  // namespace zwirbelix
