/*
 * Carries the player's mouse to the game's mouse driver and the driver's own placements back to
 * the desktop pointer, and paints the arrow into presented pixels. A pass runs beforeEvents,
 * onEvent for each event, then afterEvents: the first settles relative mode and warps, the second
 * notes motion and buttons, the third hands the driver one position or one scaled delta.
 * beginFrame records the arrow's state, which changed compares against and draw paints, so bands
 * drawn one after another show the same arrow.
 */
#include "host/sdl/input/sdl_pointer.h"

#include <algorithm>
#include <string_view>

#include "host/sdl/video/window_geometry.h"
#include "pc/mouse_arrow.h"
#include "pc/mouse_driver.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = pc::MouseDriver::kScreenWidth;
constexpr int kCanvasH = pc::MouseDriver::kScreenHeight;

constexpr const auto& kArrow = pc::kMouseArrow;

}  // namespace

void WarpEchoes::warpedTo(Point at) {
  // When full, the oldest entry is shifted out so that the write at count_ stays inside the array.
  if (count_ == kMostPending) {
    std::copy(pending_.begin() + 1, pending_.end(), pending_.begin());
    --count_;
  }
  pending_[static_cast<std::size_t>(count_++)] = at;
}

bool WarpEchoes::isEcho(Point at) {
  const auto end = pending_.begin() + count_;
  const auto found = std::find(pending_.begin(), end, at);
  if (found == end) return false;
  // With A, B and C pending, a motion to B leaves only C.
  const auto later = found + 1;
  std::copy(later, end, pending_.begin());
  count_ = static_cast<int>(end - later);
  return true;
}

int RelativeMotion::step(int windowDelta, int canvasSize, int windowSize) {
  // An empty picture has no scale to convert by.
  if (windowSize <= 0) return 0;
  return carried_.step(static_cast<long>(windowDelta) * canvasSize, windowSize);
}

void SdlPointer::beforeEvents(pc::MouseDriver& driver, const SDL_Rect& canvas) {
  moved_ = false;
  const bool hold = PointerRule::wantsHold(driver);
  if (hold != relative_) useRelativeMotion(hold);
  // Takes relative_ as it now stands, not the wish in hold, since SDL may have refused relative
  // mode.
  const PointerRule::Pass pass = rule_.pass(driver, relative_, SDL_GetMouseFocus() == window_);
  if (pass.holdBegins) {
    for (RelativeMotion& axis : motion_) axis.reset();
  }
  if (pass.warp) warpTo(driver, canvas);
}

void SdlPointer::onEvent(const SDL_Event& event, pc::MouseDriver& driver) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // An echo must not set moved_, or afterEvents would pull the driver back to where the warp
      // went.
      if (relative_ || !echoes_.isEcho(Point{event.motion.x, event.motion.y})) moved_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT) bit = pc::MouseDriver::kLeftButton;
      if (event.button.button == SDL_BUTTON_RIGHT) bit = pc::MouseDriver::kRightButton;
      if (bit == 0) break;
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
    // SDL adds up the motion since the last such call, so one read covers all the motion events of
    // the pass.
    SDL_GetRelativeMouseState(&dx, &dy);
    driver.moveBy(motion_[0].step(dx, kCanvasW, canvas.w), motion_[1].step(dy, kCanvasH, canvas.h));
  } else if (moved_ && canvas.w > 0 && canvas.h > 0) {
    Point window{};
    SDL_GetMouseState(&window.x, &window.y);
    const Point at = canvasPointAt(window, Rect{canvas.x, canvas.y, canvas.w, canvas.h});
    driver.moveTo(at.x, at.y);
  }
}

void SdlPointer::useRelativeMotion(bool relative) {
  if (relative) {
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return;  // the absolute position, clamped, still serves
    // Throws away motion from before the hold, which would otherwise make the first held pass
    // jump.
    SDL_GetRelativeMouseState(nullptr, nullptr);
    relative_ = true;
  } else {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    relative_ = false;
  }
}

void SdlPointer::warpTo(const pc::MouseDriver& driver, const SDL_Rect& canvas) {
  const Point at = windowPointOf(Point{driver.x(), driver.y()}, Rect{canvas.x, canvas.y, canvas.w, canvas.h});
  echoes_.warpedTo(at);
  SDL_WarpMouseInWindow(window_, at.x, at.y);
}

bool SdlPointer::changed(const pc::MouseDriver& driver) const {
  if (driver.changes() == drawnChanges_) return false;
  const Drawn now{driver.visible(), driver.x(), driver.y()};
  // A hidden arrow that moves changes no pixel.
  if (!now.visible && !drawn_.visible) return false;
  return now != drawn_;
}

void SdlPointer::beginFrame(const pc::MouseDriver& driver) {
  drawnChanges_ = driver.changes();
  drawn_ = Drawn{driver.visible(), driver.x(), driver.y()};
}

void SdlPointer::draw(std::span<std::uint32_t> band, int top, std::uint32_t outline, std::uint32_t fill) const {
  drawInto(band, top, outline, fill);
}

void SdlPointer::draw(std::span<std::uint8_t> band, int top) const { drawInto<std::uint8_t>(band, top, 0, 15); }

template <typename Pixel>
void SdlPointer::drawInto(std::span<Pixel> band, int top, Pixel outline, Pixel fill) const {
  if (!drawn_.visible) return;
  const int bottom = top + static_cast<int>(band.size() / kCanvasW);
  for (int j = 0; j < static_cast<int>(kArrow.size()); ++j) {
    const int y = drawn_.y + j;
    // Arrow rows only go down, so the first one below the band ends the drawing, while rows above
    // it are skipped.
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
