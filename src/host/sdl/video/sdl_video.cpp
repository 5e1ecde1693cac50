#include "host/sdl/video/sdl_video.h"

#include <SDL_syswm.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "host/sdl/video/presenter.h"
#include "host/sdl/video/presenting_path.h"
#include "host/sdl/video/renderer_presenter.h"
#include "host/sdl/video/surface_presenter.h"
#include "host/sdl/video/window_geometry.h"
#include "host/sdl/x11_errors.h"
#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;

SDL_Rect toSdl(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

SdlVideo::SdlVideo(const std::optional<ScaleSetting>& scale, bool fullscreen)
    : chosenScale_(scale), fullscreen_(fullscreen) {
  chooseWindow(scale);
  createWindow();
}

SdlVideo::~SdlVideo() = default;

void SdlVideo::chooseWindow(const std::optional<ScaleSetting>& wanted) {
  SDL_Rect bounds{0, 0, kCanvasW, kCanvasH};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) bounds = {0, 0, kCanvasW, kCanvasH};
  const Size usable{bounds.w, bounds.h};
  const int factor = wanted && wanted->mode == ScaleMode::whole ? wanted->factor : 0;
  scale_ = chosenWholeScale(factor, usable);
  if (factor > scale_) {
    std::fprintf(stderr, "zwirbelix: --scale %d does not fit the desktop: using --scale %d\n", factor, scale_);
  }
  chosenFactor_ = factor;
  const Size fit = largestFit(roomForPicture(usable));
  fitWindow_ = SDL_Point{fit.w, fit.h};
  // Whole numbers where they make a window of a fair size, fit where the
  // nearest whole number would leave most of the desktop unused.
  if (wanted) {
    windowedDefault_ = wanted->mode;
  } else {
    windowedDefault_ = 4 * scale_ * kCanvasH >= 3 * usable.h ? ScaleMode::whole : ScaleMode::fit;
  }
}

SDL_Point SdlVideo::windowSize(ScaleMode mode) const {
  return mode == ScaleMode::fit ? fitWindow_ : SDL_Point{kCanvasW * scale_, kCanvasH * scale_};
}

ScaleMode SdlVideo::scaleMode() const {
  if (chosenScale_) return chosenScale_->mode;
  return fullscreen_ ? ScaleMode::fit : windowedDefault_;
}

void SdlVideo::createWindow() {
  // Shown only once it can be drawn into: a renderer may replace the window
  // it is given, which would flash a first window on and off the desktop.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const SDL_Point size = windowSize(chosenScale_ ? chosenScale_->mode : windowedDefault_);
  givenSize_ = size;
  window_.reset(SDL_CreateWindow("Zwirbelix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_.get(), &wm) && wm.subsystem == SDL_SYSWM_X11) noteX11Window(wm.info.x11.window);
  SDL_SetWindowMinimumSize(window_.get(), kCanvasW, kCanvasH);
  // No renderer at all where it would be SDL's software one: the picture is
  // scaled once, at the window's size, into the window's own pixels.
  if (usePresentingPath(window_.get()) == PresentingPath::software && SurfacePresenter::takes(window_.get())) {
    presenter_ = std::make_unique<SurfacePresenter>(window_.get());
  } else {
    presenter_ = std::make_unique<RendererPresenter>(window_.get());
  }
  fitCanvas();
  SDL_ShowWindow(window_.get());
}

void SdlVideo::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  fitCanvas();
  mustRedraw();
}

void SdlVideo::toggleScaleMode() {
  const ScaleMode mode = scaleMode() == ScaleMode::fit ? ScaleMode::whole : ScaleMode::fit;
  chosenScale_ = ScaleSetting{mode, mode == ScaleMode::whole ? chosenFactor_ : 0};
  // The first switch of a window as it opened gives it the mode's size; a
  // window the player sized, or one switched before, stays as it is, the
  // picture scaled inside it. Fullscreen keeps the screen.
  if (!fullscreen_ && !windowIsPlayers_) {
    const SDL_Point size = windowSize(mode);
    SDL_SetWindowSize(window_.get(), size.x, size.y);
    SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    givenSize_ = size;
    windowIsPlayers_ = true;
  }
  fitCanvas();
  mustRedraw();
}

void SdlVideo::resized(int width, int height) {
  // Not the size F10 or the start gave it: the player's (or the window
  // manager's on the player's behalf), which F10 keeps from now on.
  const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!fullscreen_ && !fullscreen && (width != givenSize_.x || height != givenSize_.y)) windowIsPlayers_ = true;
  fitCanvas();
  mustRedraw();
}

void SdlVideo::mustRedraw() { presenter_->mustRedraw(); }

void SdlVideo::fitCanvas() { presenter_->fitCanvas(scaleMode() == ScaleMode::fit); }

SDL_Rect SdlVideo::canvasRect() const { return toSdl(presenter_->canvasRect(scaleMode() == ScaleMode::fit)); }

void SdlVideo::present(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, SdlOverlay* overlay,
                       std::uint64_t nowMicros) {
  if (presenter_->presentFrame(canvas, pointer, mouse, overlay, nowMicros, scaleMode() == ScaleMode::fit)) {
    firstFramePresented();
  }
}

void SdlVideo::firstFramePresented() {
  if (!presentedOnce_) {
    presentedOnce_ = true;
    traceFirstFrame(presenter_->pathName());
#if defined(__GLIBC__)
    // A software GL driver compiles its shaders for the first frame and frees
    // the compiler's working memory, which the allocator would keep for good.
    malloc_trim(0);
#endif
  }
}

}  // namespace zwirbelix
