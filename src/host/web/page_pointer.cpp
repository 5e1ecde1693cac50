#include "host/web/page_pointer.h"

#include <cmath>

#include "pc/mouse_driver.h"

namespace zwirbelix {

std::optional<bool> PagePointer::holdToAsk(const pc::MouseDriver& driver) {
  const bool wanted = PointerRule::wantsHold(driver);
  if (wanted == asked_) return std::nullopt;
  asked_ = wanted;
  return wanted;
}

void PagePointer::follow(const PageReading& reading, pc::MouseDriver& driver) {
  // Over the canvas as it stood at the last pass: where the player's pointer
  // was when the game's was put somewhere.
  const PointerRule::Pass pass = rule_.pass(driver, reading.locked, pageOver_);
  if (pass.warp) {
    offset_[0] = driver.x() + 0.5 - pageX_;
    offset_[1] = driver.y() + 0.5 - pageY_;
  }
  // Across the canvas's edge the page's pointer is the player's own again.
  if (reading.crossed) offset_ = {0, 0};
  if (reading.locked) {
    if (pass.holdBegins) {
      for (CarriedMotion<double>& axis : motion_) axis.reset();
    }
    const int stepX = motion_[0].step(reading.dx, 1.0);
    const int stepY = motion_[1].step(reading.dy, 1.0);
    if (stepX != 0 || stepY != 0) driver.moveBy(stepX, stepY);
  } else if (reading.moved) {
    // Free, or confined without the lock (refused, or left with Esc): the
    // page's pointer, clamped into the game's ranges, still serves.
    driver.moveTo(static_cast<int>(std::floor(reading.x + offset_[0])),
                  static_cast<int>(std::floor(reading.y + offset_[1])));
  }
  pageX_ = reading.x;
  pageY_ = reading.y;
  pageOver_ = reading.over;
}

}  // namespace zwirbelix
