/*
 * Compares each pass with the one before, so a change of hold or a new placement is acted on once.
 */
#include "host/shell/pointer_rule.h"

#include "pc/mouse_driver.h"

namespace zwirbelix {

bool PointerRule::wantsHold(const pc::MouseDriver& driver) { return driver.confined(); }

PointerRule::Pass PointerRule::pass(const pc::MouseDriver& driver, bool held, bool over) {
  const bool placed = driver.placements() != seenPlacements_;
  seenPlacements_ = driver.placements();
  // held_ is still the previous pass's value here, so letting go warps even without a new
  // placement.
  const Pass pass{.holdBegins = held && !held_, .warp = !held && (placed || held_) && over};
  held_ = held;
  return pass;
}

}  // namespace zwirbelix
