#pragma once
// The host's monotonic time with the spans the player paused taken out. While
// it is held the machine's time stands still; released, it goes on from where
// it stopped, so the time bar, the clock event and the clips, all read from
// it, stop and go on together. A replay may run it faster or slower than the
// host's clock, from the moment the rate changes on.
#include <cstdint>
#include <optional>

namespace zwirbelix {

class HeldClock {
 public:
  // Quarters of the host's pace: 4 is 1x, 1 is 1/4x, 32 is 8x.
  static constexpr int kRealPace = 4;

  // The machine's time for a reading of the host's own monotonic clock.
  std::uint64_t micros(std::uint64_t hostMicros) const;
  // The host's clock reading at which the machine's time reaches micros
  // (the first, when it is held there).
  std::uint64_t hostMicros(std::uint64_t micros) const;

  void hold(std::uint64_t hostMicros);     // again while held: no change
  void release(std::uint64_t hostMicros);  // while not held: no change
  bool held() const { return heldSince_.has_value(); }
  // All the time held by the spans that have ended, in the host's time.
  std::uint64_t heldMicros() const { return heldMicros_; }

  // The machine's time goes on at quarters / 4 of the host's from hostMicros;
  // what has gone by stays as it was.
  void setPace(std::uint64_t hostMicros, int quarters);
  int pace() const { return quarters_; }

 private:
  std::uint64_t heldMicros_ = 0;
  std::optional<std::uint64_t> heldSince_;
  // Since this host reading (held spans left out) the machine's time runs at
  // quarters_ from anchorMicros_.
  std::uint64_t anchorHostMicros_ = 0;
  std::uint64_t anchorMicros_ = 0;
  int quarters_ = kRealPace;
};

}  // namespace zwirbelix
