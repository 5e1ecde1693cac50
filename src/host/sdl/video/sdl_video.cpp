#include "host/sdl/video/sdl_video.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "host/sdl/input/sdl_pointer.h"
#include "host/sdl/sdl_overlay.h"
#include "host/sdl/video/presenting_path.h"
#include "host/sdl/video/surface_presenter.h"
#include "host/sdl/video/window_geometry.h"
#include "host/sdl/x11_errors.h"
#include "pc/mouse_driver.h"
#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;

// A frame reaches the texture a band of rows at a time, so no copy of the
// whole frame is kept beside the one the renderer holds.
constexpr int kBandRows = 16;
static_assert(kCanvasH % kBandRows == 0);

// A palette value as a texel of the texture's format.
std::uint32_t texelOf(const SDL_PixelFormat& format, PaletteValue v) {
  const Rgb8 c = rgb8Of(v);
  return SDL_MapRGB(&format, c.red, c.green, c.blue);
}

Rect toRect(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }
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
    surface_ = std::make_unique<SurfacePresenter>(window_.get());
    SDL_ShowWindow(window_.get());
    return;
  }
  // Frames wait for the display's vertical blank, so none is shown torn. The
  // machine presents where a wait begins and otherwise at most every 100 ms
  // of drawing, so the game keeps its pace. A software renderer has no blank
  // to wait for.
  constexpr std::array<Uint32, 3> kRenderers = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                                                SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
  for (const Uint32 rendererFlags : kRenderers) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, rendererFlags));
    if (renderer_) break;
  }
  if (!renderer_) throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_RenderSetLogicalSize(renderer_.get(), kCanvasW, kCanvasH);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  // What a software renderer drew stays in the window's surface until drawn over.
  keepsFrame_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  rendersToTextures_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
  const Uint32 format = textureFormatFor(renderer_.get(), window_.get());
  texelFormat_.reset(SDL_AllocFormat(format));
  texture_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STATIC, kCanvasW, kCanvasH));
  // Without it the window would stay black for good.
  if (!texelFormat_ || !texture_) {
    throw std::runtime_error(std::string("cannot make the window's picture: ") + SDL_GetError());
  }
  band_.resize(static_cast<std::size_t>(kCanvasW * kBandRows));
  fitCanvas();
  SDL_ShowWindow(window_.get());
}

void SdlVideo::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  fitCanvas();
  mustRedraw_ = true;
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
  mustRedraw_ = true;
}

void SdlVideo::resized(int width, int height) {
  // Not the size F10 or the start gave it: the player's (or the window
  // manager's on the player's behalf), which F10 keeps from now on.
  const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!fullscreen_ && !fullscreen && (width != givenSize_.x || height != givenSize_.y)) windowIsPlayers_ = true;
  fitCanvas();
  mustRedraw_ = true;
}

SDL_Point SdlVideo::outputSize() const {
  SDL_Point size{};
  SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
  return size;
}

void SdlVideo::fitCanvas() {
  if (surface_) {
    surface_->mustRedraw();
    return;
  }
  const SDL_Point output = outputSize();
  // Whole scales keep every pixel sharp; a window smaller than the picture
  // (the minimum size is a wish some window managers ignore) shows all of it
  // scaled down, the aspect kept, rather than a part of it.
  const bool large = output.x >= kCanvasW && output.y >= kCanvasH;
  fitting_ = large && scaleMode() == ScaleMode::fit;
  if (!fitting_) {
    SDL_RenderSetLogicalSize(renderer_.get(), kCanvasW, kCanvasH);
    SDL_RenderSetIntegerScale(renderer_.get(), large ? SDL_TRUE : SDL_FALSE);
    if (texture_) SDL_SetTextureScaleMode(texture_.get(), large ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    prescaled_.reset();
    return;
  }
  SDL_RenderSetLogicalSize(renderer_.get(), 0, 0);
  SDL_RenderSetScale(renderer_.get(), 1, 1);
  SDL_RenderSetViewport(renderer_.get(), nullptr);
  fitRect_ = toSdl(fitRect(Size{output.x, output.y}));
  if (texture_) SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  // Up by the whole number at or above the fitted size, then smoothly down
  // to it (by less than half): only the screen pixel where two canvas pixels
  // meet mixes them. A fitted size that is a whole multiple needs neither.
  const std::optional<int> prescale = prescaleFor(fitRect_.w, maxTextureSize_);
  if (!prescale) {
    prescaled_.reset();
    return;
  }
  if (prescaled_ && *prescale == prescale_) return;
  prescale_ = *prescale;
  // Drawn into by the renderer where it can; else written scaled by us.
  prescaled_.reset(SDL_CreateTexture(renderer_.get(), texelFormat_->format,
                                     rendersToTextures_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                     kCanvasW * prescale_, kCanvasH * prescale_));
  if (!prescaled_) return;  // then straight to the size, the pixels' edges a little softer
  SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
  if (!rendersToTextures_) prescaledBand_.resize(band_.size() * static_cast<std::size_t>(prescale_ * prescale_));
}

SDL_Rect SdlVideo::outputRect() const {
  if (fitting_) return fitRect_;
  // Centred as SDL centres it; its viewport query rounds the offset to whole
  // canvas pixels, which would put the pointer a window pixel off.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_.get(), &sx, &sy);
  const SDL_Point output = outputSize();
  return toSdl(scaledRect(Size{output.x, output.y}, sx, sy));
}

SDL_Rect SdlVideo::canvasRect() const {
  if (surface_) return toSdl(surface_->canvasRect(scaleMode() == ScaleMode::fit));
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  const SDL_Point output = outputSize();
  return toSdl(outputToWindow(toRect(outputRect()), Size{output.x, output.y}, Size{ww, wh}));
}

void SdlVideo::present(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, SdlOverlay* overlay,
                       std::uint64_t nowMicros) {
  if (surface_) {
    const Rect canvasInWindow = surface_->canvasRect(scaleMode() == ScaleMode::fit);
    if (overlay) overlay->atFrame(nowMicros, {canvasInWindow.x, canvasInWindow.y, canvasInWindow.w, canvasInWindow.h});
    surface_->setOverlay(overlay);
    if (mustRedraw_) surface_->mustRedraw();
    mustRedraw_ = false;
    if (surface_->present(canvas, pointer, mouse, scaleMode() == ScaleMode::fit)) firstFramePresented();
    return;
  }
  const SDL_Point output = outputSize();
  const SDL_Rect canvasInOutput = outputRect();
  const OverlayRect picture{canvasInOutput.x, canvasInOutput.y, canvasInOutput.w, canvasInOutput.h};
  // A box that comes or goes leaves the picture or the letterbox under it to draw again.
  if (overlay && overlay->changed(nowMicros, output.x, output.y, picture)) mustRedraw_ = true;
  if (!mustRedraw_ && canvas.generation() == shownGeneration_ && !pointer.changed(mouse)) return;
  std::array<std::uint32_t, 16> lut{};
  for (int i = 0; i < 16; ++i) lut[static_cast<std::size_t>(i)] = texelOf(*texelFormat_, canvas.paletteEntry(i));
  const std::uint8_t* src = canvas.pixels();
  pointer.beginFrame(mouse);
  // Fit where the renderer cannot draw into a texture: the picture scaled up here.
  const bool scalesHere = fitting_ && prescaled_ && !rendersToTextures_;
  for (int top = 0; top < kCanvasH; top += kBandRows) {
    for (std::size_t i = 0; i < band_.size(); ++i) band_[i] = lut[src[i] & 15];
    src += band_.size();
    pointer.draw(band_, top, lut[0], lut[15]);
    if (scalesHere) {
      const int k = prescale_;
      const auto width = static_cast<std::size_t>(kCanvasW * k);
      for (int y = 0; y < kBandRows * k; ++y) {
        const std::uint32_t* from = band_.data() + static_cast<std::size_t>(y / k) * kCanvasW;
        std::uint32_t* to = prescaledBand_.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) to[x] = from[x / static_cast<std::size_t>(k)];
      }
      const SDL_Rect rows{0, top * k, kCanvasW * k, kBandRows * k};
      SDL_UpdateTexture(prescaled_.get(), &rows, prescaledBand_.data(), static_cast<int>(width) * 4);
    } else {
      const SDL_Rect rows{0, top, kCanvasW, kBandRows};
      SDL_UpdateTexture(texture_.get(), &rows, band_.data(), kCanvasW * 4);
    }
  }
  // Only the letterbox needs clearing; a GL renderer's back buffer holds
  // nothing from one frame to the next, a software renderer's keeps it.
  if (letterboxed(toRect(canvasInOutput), Size{output.x, output.y}) && (!keepsFrame_ || mustRedraw_)) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
  }
  if (!fitting_) {
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  } else if (!prescaled_) {
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &fitRect_);
  } else {
    if (rendersToTextures_) {
      SDL_SetRenderTarget(renderer_.get(), prescaled_.get());
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer_.get(), nullptr);
    }
    SDL_RenderCopy(renderer_.get(), prescaled_.get(), nullptr, &fitRect_);
  }
  if (overlay) overlay->draw(renderer_.get(), nowMicros, picture);
  SDL_RenderPresent(renderer_.get());
  shownGeneration_ = canvas.generation();
  mustRedraw_ = false;
  firstFramePresented();
}

void SdlVideo::firstFramePresented() {
  if (!presentedOnce_) {
    presentedOnce_ = true;
    SDL_RendererInfo info{};
    if (renderer_) SDL_GetRendererInfo(renderer_.get(), &info);
    traceFirstFrame(surface_ ? "software" : info.name);
#if defined(__GLIBC__)
    // A software GL driver compiles its shaders for the first frame and frees
    // the compiler's working memory, which the allocator would keep for good.
    malloc_trim(0);
#endif
  }
}

}  // namespace zwirbelix
