#include "host/sdl/video/renderer_presenter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/sdl/input/sdl_pointer.h"
#include "host/sdl/sdl_overlay.h"
#include "host/sdl/video/presenting_path.h"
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

RendererPresenter::RendererPresenter(SDL_Window* window) : window_(window) {
  // Frames wait for the display's vertical blank, so none is shown torn. The
  // machine presents where a wait begins and otherwise at most every 100 ms
  // of drawing, so the game keeps its pace. A software renderer has no blank
  // to wait for.
  constexpr std::array<Uint32, 3> kRenderers = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                                                SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
  for (const Uint32 rendererFlags : kRenderers) {
    renderer_.reset(SDL_CreateRenderer(window_, -1, rendererFlags));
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
  const Uint32 format = textureFormatFor(renderer_.get(), window_);
  texelFormat_.reset(SDL_AllocFormat(format));
  texture_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STATIC, kCanvasW, kCanvasH));
  // Without it the window would stay black for good.
  if (!texelFormat_ || !texture_) {
    throw std::runtime_error(std::string("cannot make the window's picture: ") + SDL_GetError());
  }
  band_.resize(static_cast<std::size_t>(kCanvasW * kBandRows));
}

const char* RendererPresenter::pathName() const {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  return info.name;
}

SDL_Point RendererPresenter::outputSize() const {
  SDL_Point size{};
  SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
  return size;
}

void RendererPresenter::fitCanvas(bool fit) {
  const SDL_Point output = outputSize();
  // Whole scales keep every pixel sharp; a window smaller than the picture
  // (the minimum size is a wish some window managers ignore) shows all of it
  // scaled down, the aspect kept, rather than a part of it.
  const bool large = output.x >= kCanvasW && output.y >= kCanvasH;
  fitting_ = large && fit;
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

SDL_Rect RendererPresenter::outputRect() const {
  if (fitting_) return fitRect_;
  // Centred as SDL centres it; its viewport query rounds the offset to whole
  // canvas pixels, which would put the pointer a window pixel off.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_.get(), &sx, &sy);
  const SDL_Point output = outputSize();
  return toSdl(scaledRect(Size{output.x, output.y}, sx, sy));
}

Rect RendererPresenter::canvasRect(bool) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const SDL_Point output = outputSize();
  return outputToWindow(toRect(outputRect()), Size{output.x, output.y}, Size{ww, wh});
}

bool RendererPresenter::presentFrame(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse,
                                     SdlOverlay* overlay, std::uint64_t nowMicros, bool) {
  const SDL_Point output = outputSize();
  const SDL_Rect canvasInOutput = outputRect();
  const OverlayRect picture{canvasInOutput.x, canvasInOutput.y, canvasInOutput.w, canvasInOutput.h};
  // A box that comes or goes leaves the picture or the letterbox under it to draw again.
  if (overlay && overlay->changed(nowMicros, output.x, output.y, picture)) mustRedraw_ = true;
  if (!mustRedraw_ && canvas.generation() == shownGeneration_ && !pointer.changed(mouse)) return false;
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
  return true;
}

}  // namespace zwirbelix
