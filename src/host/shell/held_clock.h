#pragma once
// The host's monotonic time with the spans the player paused taken out. While
// it is held the machine's time stands still; released, it goes on from where
// it stopped, so the time bar, the clock event and the clips, all read from
// it, stop and go on together.
#include <cstdint>
#include <optional>

namespace zwirbelix {

class HeldClock {
 public:
  // The machine's time for a reading of the host's own monotonic clock.
  std::uint64_t micros(std::uint64_t hostMicros) const;
  // The host's clock reading at which the machine's time reaches micros
  // (the first, when it is held there).
  std::uint64_t hostMicros(std::uint64_t micros) const;

  void hold(std::uint64_t hostMicros);     // again while held: no change
  void release(std::uint64_t hostMicros);  // while not held: no change
  bool held() const { return heldSince_.has_value(); }
  // All the time held by the spans that have ended.
  std::uint64_t heldMicros() const { return heldMicros_; }

 private:
  std::uint64_t heldMicros_ = 0;
  std::optional<std::uint64_t> heldSince_;
};

}  // namespace zwirbelix
