/*
 * Answers the game's mouse calls from state that the host side updates. The service routine picks
 * its case by AX and returns results in the same registers, while setButtons, moveTo and moveBy
 * bring in buttons and motion. Apart from reset, position changes go through moveClamped, which
 * keeps the pointer inside both ranges. The counters only go up, so a host compares them with the
 * values it saw last.
 */
#include "pc/mouse_driver.h"

#include <algorithm>
#include <utility>

#include "pc/interrupts.h"

namespace zwirbelix::pc {

namespace {

enum Service : std::uint16_t {
  kReset = 0,
  kShow = 1,
  kHide = 2,
  kRead = 3,
  kSetPosition = 4,
  kRangeX = 7,
  kRangeY = 8,
  kTextPointer = 10,
  kMickeyRatio = 15,
};

constexpr std::uint16_t kDriverPresent = 0xFFFF;
constexpr std::uint16_t kButtonCount = 2;

// 0xFFFF becomes -1, so it clamps to the low end of a range instead of the high one.
int signedWord(std::uint16_t value) { return static_cast<std::int16_t>(value); }

// Swapping first keeps min <= max, which std::clamp in moveClamped requires: 700 and -5 become
// 0..639 for a width of 640.
MouseRange rangeWithin(int a, int b, int screenSize) {
  if (a > b) std::swap(a, b);
  return {std::clamp(a, 0, screenSize - 1), std::clamp(b, 0, screenSize - 1)};
}

}  // namespace

void MouseDriver::attach(InterruptTable& table) {
  table.install(kInterrupt, [this](Registers& regs) { service(regs); });
}

void MouseDriver::service(Registers& regs) {
  switch (regs.ax) {
    case kReset:
      reset();
      regs.ax = kDriverPresent;
      regs.bx = kButtonCount;
      break;
    case kShow:
      // Two hides from 0 leave -2; the first show gives -1 and changes nothing drawn, the second
      // reaches 0 and counts.
      if (visibility_ < 0 && ++visibility_ == 0) ++changes_;
      break;
    case kHide:
      if (visibility_-- == 0) ++changes_;
      break;
    case kRead:
      regs.bx = static_cast<std::uint16_t>(buttons_ | unreadPresses_);
      regs.cx = static_cast<std::uint16_t>(x_);
      regs.dx = static_cast<std::uint16_t>(y_);
      // A press already released is reported by this read alone, so the next read will differ.
      if ((unreadPresses_ & ~buttons_) != 0) ++readingChanges_;
      unreadPresses_ = 0;
      ++reads_;
      break;
    case kSetPosition:
      moveClamped(signedWord(regs.cx), signedWord(regs.dx));
      ++placements_;  // even in place: the host's pointer may have wandered off
      break;
    case kRangeX:
      rangeX_ = rangeWithin(signedWord(regs.cx), signedWord(regs.dx), kScreenWidth);
      ++changes_;
      if (moveClamped(x_, y_)) ++placements_;
      break;
    case kRangeY:
      rangeY_ = rangeWithin(signedWord(regs.cx), signedWord(regs.dx), kScreenHeight);
      ++changes_;
      if (moveClamped(x_, y_)) ++placements_;
      break;
    case kTextPointer:
    case kMickeyRatio:
    default: break;
  }
}

void MouseDriver::reset() {
  visibility_ = -1;
  rangeX_ = {0, kScreenWidth - 1};
  rangeY_ = {0, kScreenHeight - 1};
  x_ = kScreenWidth / 2;
  y_ = kScreenHeight / 2;
  unreadPresses_ = 0;
  ++changes_;
  ++placements_;
  ++readingChanges_;
}

bool MouseDriver::moveClamped(int x, int y) {
  x = std::clamp(x, rangeX_.min, rangeX_.max);
  y = std::clamp(y, rangeY_.min, rangeY_.max);
  if (x == x_ && y == y_) return false;
  x_ = x;
  y_ = y;
  ++changes_;
  ++readingChanges_;
  return true;
}

void MouseDriver::setButtons(int buttons) {
  if (watch_) watch_->buttonsSet(buttons);
  buttons &= kLeftButton | kRightButton;
  if (buttons == buttons_) return;
  // Keeps just the bits that went from up to down: going from 1 to 3 adds 2.
  unreadPresses_ |= buttons & ~buttons_;
  buttons_ = buttons;
  ++readingChanges_;
}

void MouseDriver::moveTo(int x, int y) {
  if (watch_) watch_->pointerMovedTo(x, y);
  moveClamped(x, y);
}

void MouseDriver::moveBy(int dx, int dy) {
  if (watch_) watch_->pointerMovedBy(dx, dy);
  moveClamped(x_ + dx, y_ + dy);
}

bool MouseDriver::confined() const {
  return rangeX_ != MouseRange{0, kScreenWidth - 1} || rangeY_ != MouseRange{0, kScreenHeight - 1};
}

}  // namespace zwirbelix::pc
