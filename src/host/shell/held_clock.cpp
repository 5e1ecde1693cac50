#include "host/shell/held_clock.h"

#include <algorithm>

namespace zwirbelix {

std::uint64_t HeldClock::micros(std::uint64_t hostMicros) const {
  const std::uint64_t at = heldSince_ ? std::min(hostMicros, *heldSince_) : hostMicros;
  return at > heldMicros_ ? at - heldMicros_ : 0;
}

std::uint64_t HeldClock::hostMicros(std::uint64_t micros) const { return micros + heldMicros_; }

void HeldClock::hold(std::uint64_t hostMicros) {
  if (!heldSince_) heldSince_ = hostMicros;
}

void HeldClock::release(std::uint64_t hostMicros) {
  if (!heldSince_) return;
  // A reading from before the hold began adds nothing: time never runs backwards.
  if (hostMicros > *heldSince_) heldMicros_ += hostMicros - *heldSince_;
  heldSince_.reset();
}

}  // namespace zwirbelix
