#include "host/shell/held_clock.h"

#include <algorithm>

namespace zwirbelix {

std::uint64_t HeldClock::micros(std::uint64_t hostMicros) const {
  const std::uint64_t at = heldSince_ ? std::min(hostMicros, *heldSince_) : hostMicros;
  // The host's time since the anchor, the holds since then left out.
  const std::uint64_t anchor = anchorHostMicros_ + heldMicros_;
  if (at >= anchor) return anchorMicros_ + (at - anchor) * static_cast<std::uint64_t>(quarters_) / kRealPace;
  // A reading from before the anchor: at the host's pace it counts back from there.
  const std::uint64_t back = anchor - at;
  if (quarters_ != kRealPace) return anchorMicros_;
  return anchorMicros_ > back ? anchorMicros_ - back : 0;
}

std::uint64_t HeldClock::hostMicros(std::uint64_t micros) const {
  const std::uint64_t anchor = anchorHostMicros_ + heldMicros_;
  if (micros <= anchorMicros_) {
    const std::uint64_t back = anchorMicros_ - micros;
    if (quarters_ != kRealPace) return anchor;
    return anchor > back ? anchor - back : 0;
  }
  const std::uint64_t ahead = micros - anchorMicros_;
  // Rounded up: at that reading the machine's time has reached micros.
  return anchor +
         (ahead * kRealPace + static_cast<std::uint64_t>(quarters_) - 1) / static_cast<std::uint64_t>(quarters_);
}

void HeldClock::hold(std::uint64_t hostMicros) {
  if (!heldSince_) heldSince_ = hostMicros;
}

void HeldClock::release(std::uint64_t hostMicros) {
  if (!heldSince_) return;
  // A reading from before the hold began adds nothing: time never runs backwards.
  if (hostMicros > *heldSince_) heldMicros_ += hostMicros - *heldSince_;
  heldSince_.reset();
}

void HeldClock::setPace(std::uint64_t hostMicros, int quarters) {
  if (quarters <= 0 || quarters == quarters_) return;
  const std::uint64_t at = heldSince_ ? std::min(hostMicros, *heldSince_) : hostMicros;
  anchorMicros_ = micros(at);
  // The anchor is counted without the holds that came before it.
  anchorHostMicros_ = at > heldMicros_ ? at - heldMicros_ : 0;
  quarters_ = quarters;
}

}  // namespace zwirbelix
