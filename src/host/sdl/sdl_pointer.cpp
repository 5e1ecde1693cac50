/*
 * Carries the desktop mouse into the mouse driver and draws the driver's pointer as an arrow into
 * canvas rows. A round of input runs beforeEvents(), onEvent() for the events, then afterEvents():
 * the first clears moved_ and settles the motion mode, the second notes motion and passes buttons
 * on, the third hands over the position. For the picture, beginFrame() takes a snapshot of the
 * pointer that draw() paints from and changed() compares with, so the bands of one frame agree.
 */
#include "host/sdl/sdl_pointer.h"

#include <algorithm>
#include <string_view>

#include "pc/mouse_driver.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = pc::MouseDriver::kScreenWidth;
constexpr int kCanvasH = pc::MouseDriver::kScreenHeight;

// B outline, W fill; the hot spot is the tip, the top-left pixel.
constexpr std::array<std::string_view, 18> kArrow = {
    "B..........",  //
    "BB.........",  //
    "BWB........",  //
    "BWWB.......",  //
    "BWWWB......",  //
    "BWWWWB.....",  //
    "BWWWWWB....",  //
    "BWWWWWWB...",  //
    "BWWWWWWWB..",  //
    "BWWWWWWWWB.",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB....",  //
    "BWB.BWWB...",  //
    "BB..BWWB...",  //
    "B....BWWB..",  //
    ".....BWWB..",  //
    "......BWWB.",  //
    ".......BB..",  //
};

// Rounds down for negative a as well, where plain division rounds towards zero: -1 over 3 gives
// -1, not 0. A mouse just left of or above the canvas thus stays outside it. b must be positive.
int floorDiv(long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

}  // namespace

int RelativeMotion::step(int windowDelta, int canvasSize, int windowSize) {
  if (windowSize <= 0) return 0;
  // What does not fill a canvas pixel is carried to the next call, so slow motion is not lost.
  // With 320 canvas pixels on 960 window pixels, three steps of 1 carry 320, 640 and 960 and
  // return 0, 0 and 1. The remainder keeps its sign, so both directions behave alike.
  carried_ += static_cast<long>(windowDelta) * canvasSize;
  const long whole = carried_ / windowSize;
  carried_ -= whole * windowSize;
  return static_cast<int>(whole);
}

void SdlPointer::beforeEvents(pc::MouseDriver& driver, const SDL_Rect& canvas) {
  moved_ = false;
  const bool placed = driver.placements() != seenPlacements_;
  seenPlacements_ = driver.placements();
  const bool wasRelative = relative_;
  // If SDL refuses relative mode, relative_ stays false and the next round tries again.
  if (driver.confined() != relative_) useRelativeMotion(driver.confined());
  // Back to absolute motion, the desktop pointer goes on from where the driver's is.
  if (!relative_ && (placed || wasRelative)) warpTo(driver, canvas);
}

void SdlPointer::onEvent(const SDL_Event& event, pc::MouseDriver& driver) {
  switch (event.type) {
    case SDL_MOUSEMOTION: moved_ = true; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT) bit = pc::MouseDriver::kLeftButton;
      if (event.button.button == SDL_BUTTON_RIGHT) bit = pc::MouseDriver::kRightButton;
      if (bit == 0) break;
      // Both buttons are kept as bits, so releasing one leaves the other held.
      buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
      driver.setButtons(buttons_);
      break;
    }
    default: break;
  }
}

void SdlPointer::afterEvents(pc::MouseDriver& driver, const SDL_Rect& canvas) {
  if (relative_) {
    int dx = 0, dy = 0;
    // SDL returns the motion since the previous call, so one call here covers the whole round.
    SDL_GetRelativeMouseState(&dx, &dy);
    driver.moveBy(motion_[0].step(dx, kCanvasW, canvas.w), motion_[1].step(dy, kCanvasH, canvas.h));
  } else if (moved_ && canvas.w > 0 && canvas.h > 0) {
    // The position is read only after a motion event; otherwise a resting mouse would overwrite a
    // place the driver chose itself.
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    driver.moveTo(floorDiv(static_cast<long>(wx - canvas.x) * kCanvasW, canvas.w),
                  floorDiv(static_cast<long>(wy - canvas.y) * kCanvasH, canvas.h));
  }
}

void SdlPointer::useRelativeMotion(bool relative) {
  if (relative) {
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;  // the absolute position, clamped, still serves
    // Motion gathered before the switch is thrown away, as are the old remainders, so the pointer
    // does not jump.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    for (RelativeMotion& axis : motion_) axis.reset();
    relative_ = true;
  } else {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    relative_ = false;
  }
}

void SdlPointer::warpTo(const pc::MouseDriver& driver, const SDL_Rect& canvas) {
  // A pointer that is elsewhere on the desktop is the player's, not ours.
  if (SDL_GetMouseFocus() != window_) return;
  // The middle of the canvas pixel, or where a pixel of the window shows
  // less than two of the canvas's (fitted to the window) the first window
  // pixel that starts in it: either maps back onto the same one.
  const auto onScreen = [](int at, int size, int canvasSize) {
    // With 320 canvas pixels on 400 window pixels, canvas pixel 1 has its middle at 1, which maps
    // back to 0; the first window pixel starting in it is 2, which maps back to 1, so the larger
    // one is taken.
    const long middle = (2L * at + 1) * size / (2L * canvasSize);
    const long first = (static_cast<long>(at) * size + canvasSize - 1) / canvasSize;
    return std::max(middle, first);
  };
  const long wx = canvas.x + onScreen(driver.x(), canvas.w, kCanvasW);
  const long wy = canvas.y + onScreen(driver.y(), canvas.h, kCanvasH);
  SDL_WarpMouseInWindow(window_, static_cast<int>(wx), static_cast<int>(wy));
}

// The driver's change count is the quick test. Even if it moved on, nothing needs drawing when the
// pointer was and is hidden, or ended where it was drawn.
bool SdlPointer::changed(const pc::MouseDriver& driver) const {
  if (driver.changes() == drawnChanges_) return false;
  const Drawn now{driver.visible(), driver.x(), driver.y()};
  if (!now.visible && !drawn_.visible) return false;
  return now != drawn_;
}

void SdlPointer::beginFrame(const pc::MouseDriver& driver) {
  drawnChanges_ = driver.changes();
  drawn_ = Drawn{driver.visible(), driver.x(), driver.y()};
}

void SdlPointer::draw(std::span<std::uint32_t> band, int top, std::uint32_t outline, std::uint32_t fill) const {
  if (!drawn_.visible) return;
  // A band holds full canvas rows from top on. An arrow crossing bands is painted in parts: at y
  // 98, a band of rows 96 to 103 gets its first six rows and the next band goes on with the
  // seventh.
  const int bottom = top + static_cast<int>(band.size() / kCanvasW);
  for (int j = 0; j < static_cast<int>(kArrow.size()); ++j) {
    const int y = drawn_.y + j;
    if (y >= bottom) break;
    if (y < top) continue;
    for (int i = 0; i < static_cast<int>(kArrow[static_cast<std::size_t>(j)].size()); ++i) {
      const int x = drawn_.x + i;
      if (x >= kCanvasW || x < 0) continue;
      const char c = kArrow[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
      if (c == '.') continue;
      band[static_cast<std::size_t>(y - top) * kCanvasW + static_cast<std::size_t>(x)] = c == 'B' ? outline : fill;
    }
  }
}

}  // namespace zwirbelix
