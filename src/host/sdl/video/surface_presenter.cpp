/*
 * Writes changed rows of the picture directly into SDL's window surface. presentFrame places the
 * overlay and hands on to present, which gets the surface, composes canvas and arrow as palette
 * indices, and compares them with the last frame, kept in shown_ and shownLut_. The rows that
 * differ are scaled and written, the overlay is drawn on top, and then the rows are sent.
 */
#include "host/sdl/video/surface_presenter.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "host/sdl/input/sdl_pointer.h"
#include "host/sdl/sdl_overlay.h"
#include "host/sdl/window_overlay.h"
#include "pc/mouse_driver.h"
#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;
constexpr auto kFramePixels = static_cast<std::size_t>(kCanvasW * kCanvasH);

// The channel order is left open, as SDL_MapRGB settles it per surface. FourCC codes are ruled out
// first because their bits carry no type or layout.
bool fourBytesOf8Bits(Uint32 format) {
  return !SDL_ISPIXELFORMAT_FOURCC(format) && SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 &&
         SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

// Sorted, overlapping and touching ranges made one.
void merge(std::vector<RowRange>& ranges) {
  // Ranges are half open, so 5-9, 0-3 and 3-6 sort to 0-3, 3-6, 5-9 and end as 0-9. Empty ones are
  // dropped, which lets callers test the result with empty().
  std::sort(ranges.begin(), ranges.end(), [](const RowRange& a, const RowRange& b) { return a.top < b.top; });
  std::size_t kept = 0;
  for (const RowRange& r : ranges) {
    if (r.top >= r.bottom) continue;
    if (kept > 0 && r.top <= ranges[kept - 1].bottom) {
      ranges[kept - 1].bottom = std::max(ranges[kept - 1].bottom, r.bottom);
    } else {
      ranges[kept++] = r;
    }
  }
  ranges.resize(kept);
}

}  // namespace

bool SurfacePresenter::takes(SDL_Window* window) { return fourBytesOf8Bits(SDL_GetWindowPixelFormat(window)); }

Rect SurfacePresenter::canvasRect(bool fit) const {
  Size window{}, pixels{};
  SDL_GetWindowSize(window_, &window.w, &window.h);
  SDL_GetWindowSizeInPixels(window_, &pixels.w, &pixels.h);
  return outputToWindow(picturePlacement(pixels, fit), pixels, window);
}

SDL_Surface* SurfacePresenter::currentSurface(bool fit) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || !fourBytesOf8Bits(surface->format->format)) return nullptr;
  const Size size{surface->w, surface->h};
  // A new surface could lie at the old one's address, so the size is compared as well as the
  // pointer. It does not hold the last frame, hence the full redraw.
  if (surface != surface_ || size != scaler_.window() || fit != fit_) {
    surface_ = surface;
    fit_ = fit;
    scaler_ = PictureScaler(size, fit);  // the tables, once per size
    mustRedraw_ = true;
  }
  return surface;
}

bool SurfacePresenter::presentFrame(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse,
                                    SdlOverlay* overlay, std::uint64_t nowMicros, bool fit) {
  const Rect canvasInWindow = canvasRect(fit);
  // Must come before present, which asks the overlay for its changed rows.
  if (overlay) overlay->atFrame(nowMicros, {canvasInWindow.x, canvasInWindow.y, canvasInWindow.w, canvasInWindow.h});
  setOverlay(overlay);
  return present(canvas, pointer, mouse, fit);
}

bool SurfacePresenter::present(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, bool fit) {
  SDL_Surface* surface = currentSurface(fit);
  if (!surface) return false;
  const Size size = scaler_.window();
  overlayRows_.clear();
  if (overlay_) overlay_->changedRows(size, overlayRows_);
  if (!mustRedraw_ && canvas.generation() == shownGeneration_ && !pointer.changed(mouse) && overlayRows_.empty()) {
    return false;
  }

  // The frame as shown: the canvas with the arrow over it.
  frame_.resize(kFramePixels);
  // Before the first frame shown_ holds only zeros, not a picture; mustRedraw_ starts true so that
  // they are not taken for one.
  shown_.resize(kFramePixels);
  std::memcpy(frame_.data(), canvas.pixels(), kFramePixels);
  pointer.beginFrame(mouse);
  pointer.draw(std::span<std::uint8_t>(frame_), 0);
  PixelLut lut{};
  for (std::size_t i = 0; i < lut.size(); ++i) {
    const Rgb8 c = rgb8Of(canvas.paletteEntry(static_cast<int>(i)));
    lut[i] = SDL_MapRGB(surface->format, c.red, c.green, c.blue);
  }

  // The window rows whose picture changed: rows drawn anew, and the rows
  // that show a palette entry whose colour changed.
  std::vector<RowRange> pictureRows;
  FrameChanges::Rows changed{};
  // compare stands first so that it runs on a full redraw too; its rows are not needed then, as
  // the whole window is listed below.
  if (changes_.compare(frame_, lut, shown_, shownLut_, mustRedraw_, changed) && !mustRedraw_) {
    pictureRows = scaler_.rowsShowing(changed);
  }
  if (mustRedraw_) overlayRows_.assign(1, RowRange{0, size.h});
  // From here shown_ is the new frame and frame_ the old buffer, free for reuse. Swapping before
  // compare would lose the old picture.
  frame_.swap(shown_);
  shownLut_ = lut;
  shownGeneration_ = canvas.generation();
  mustRedraw_ = false;
  merge(overlayRows_);
  if (pictureRows.empty() && overlayRows_.empty()) return false;  // nothing a player could see changed

  const bool locked = SDL_MUSTLOCK(surface);
  if (locked && SDL_LockSurface(surface) != 0) {
    // The frame is already recorded as shown, so without this flag the unwritten rows would count
    // as up to date.
    mustRedraw_ = true;
    return false;
  }
  const PixelRows out{static_cast<std::uint8_t*>(surface->pixels), surface->pitch};
  const std::span<const std::uint8_t> frame(shown_);
  // Rows of the overlay's, and all of them after a resize, take their bands anew.
  const std::uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const RowRange& rows : overlayRows_) {
    scaler_.clearBands(out, rows, black);
    scaler_.writeRows(frame, lut, out, rows);
  }
  for (const RowRange& rows : pictureRows) scaler_.writeRows(frame, lut, out, rows);
  std::vector<RowRange> sent = std::move(pictureRows);
  sent.insert(sent.end(), overlayRows_.begin(), overlayRows_.end());
  // Picture rows 10-20 and overlay rows 15-30 become 10-30, so the overlay draws over rows 15-20
  // once and they are sent once.
  merge(sent);
  if (overlay_) {
    const WindowPixels pixels{out.pixels, out.pitchBytes, surface->format, size};
    for (const RowRange& rows : sent) overlay_->drawOver(pixels, rows);
  }
  if (locked) SDL_UnlockSurface(surface);

  // Whole rows: the X server copies them faster than narrower rectangles.
  rects_.clear();
  for (const RowRange& rows : sent) rects_.push_back(SDL_Rect{0, rows.top, size.w, rows.bottom - rows.top});
  if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0) {
    mustRedraw_ = true;  // the surface went with a resize: the next frame draws it all
  }
  return true;
}

}  // namespace zwirbelix
