#pragma once
// The picture through an SDL renderer, where a graphics processor draws it
// (or, where the window's format is not one the surface path writes, SDL's
// software renderer): the canvas converted into a texture in the renderer's
// own format, a band of rows at a time, and drawn sharp at a whole number of
// output pixels a canvas pixel or fitted to the window, by way of a texture
// a whole number larger where the fitted size is not a whole multiple.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/sdl/sdl_support.h"
#include "host/sdl/video/presenter.h"

namespace zwirbelix {

class RendererPresenter : public Presenter {
 public:
  // Throws std::runtime_error naming the cause when the window cannot be drawn into.
  explicit RendererPresenter(SDL_Window* window);
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void fitCanvas(bool fit) override;
  Rect canvasRect(bool fit) const override;
  void mustRedraw() override { mustRedraw_ = true; }
  bool presentFrame(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, SdlOverlay* overlay,
                    std::uint64_t nowMicros, bool fit) override;
  const char* pathName() const override;

 private:
  // The canvas in renderer output pixels, and the output's size.
  SDL_Rect outputRect() const;
  SDL_Point outputSize() const;

  SDL_Window* window_;
  // Declared in the order of creation: destroyed in the reverse one.
  RendererHandle renderer_;
  TextureHandle texture_;
  PixelFormatHandle texelFormat_;
  // Fit's picture scaled up by a whole number, on its way to the exact size.
  TextureHandle prescaled_;
  bool keepsFrame_ = false;  // the renderer's picture outlasts a present
  bool rendersToTextures_ = false;
  int maxTextureSize_ = 0;  // 0: no limit
  bool fitting_ = false;    // the canvas goes to fitRect_
  SDL_Rect fitRect_{};      // in renderer output pixels
  int prescale_ = 1;
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  bool mustRedraw_ = true;
  std::vector<std::uint32_t> band_;           // texels of the rows on their way to the texture
  std::vector<std::uint32_t> prescaledBand_;  // the same rows scaled up, where no texture takes drawing
};

}  // namespace zwirbelix
