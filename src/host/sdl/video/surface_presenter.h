#pragma once
// The picture written straight into the window's own surface, with no
// renderer, where the only GL would draw in software: the canvas (and the
// pointer's arrow) converted through the palette and scaled in one pass at
// the window's size, and only the rows of the window that changed (the rows
// drawn anew and the rows showing a colour that changed) sent to the display,
// whole rows wide. The black bands beside the picture are
// written when the window's size or surface changes, and when it was spoiled.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/sdl/video/frame_changes.h"
#include "host/sdl/video/picture_scaler.h"
#include "host/sdl/video/presenter.h"

namespace zwirbelix {

class WindowOverlay;

class SurfacePresenter : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  // Whether the window's pixel format is one this path writes.
  static bool takes(SDL_Window* window);

  // The canvas in window pixels for the window's present size.
  Rect canvasRect(bool fit) const override;
  // The tables follow the window's surface at the next frame.
  void fitCanvas(bool) override { mustRedraw_ = true; }
  // The next frame writes and sends the whole window.
  void mustRedraw() override { mustRedraw_ = true; }
  void setOverlay(WindowOverlay* overlay) { overlay_ = overlay; }
  // Writes and sends what changed since the last frame; whether anything
  // was sent.
  bool present(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, bool fit);
  // The same with the overlay's boxes, placed over the canvas as it stands now.
  bool presentFrame(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, SdlOverlay* overlay,
                    std::uint64_t nowMicros, bool fit) override;
  const char* pathName() const override { return "software"; }

 private:
  // The window's surface, made anew by SDL when the window's size changed.
  SDL_Surface* currentSurface(bool fit);

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // SDL's; valid until the window's size changes
  WindowOverlay* overlay_ = nullptr;
  PictureScaler scaler_;
  bool fit_ = false;
  bool mustRedraw_ = true;
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  std::vector<std::uint8_t> frame_;  // the canvas and the arrow, as indices
  std::vector<std::uint8_t> shown_;  // the same as last sent
  PixelLut shownLut_{};
  FrameChanges changes_;
  std::vector<RowRange> overlayRows_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace zwirbelix
