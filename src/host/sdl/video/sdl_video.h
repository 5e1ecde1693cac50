#pragma once
// The desktop's picture: the window, its renderer and the texture the canvas
// goes to (or, where the only GL would draw in software, the window's own
// surface), sharp at a whole number of window pixels a canvas pixel or fitted
// to the window's size, and the frame presented with the pointer's arrow.
// Where the canvas lands is window_geometry's arithmetic; this part asks SDL
// for the sizes and does the drawing.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/sdl/sdl_settings.h"
#include "host/sdl/sdl_support.h"

namespace zwirbelix {

class Canvas;
class SdlOverlay;
class SdlPointer;
class SurfacePresenter;
namespace pc {
class MouseDriver;
}

class SdlVideo {
 public:
  // Opens the window, shown; throws std::runtime_error naming the cause when
  // it cannot. scale none: chosen for the desktop.
  SdlVideo(const std::optional<ScaleSetting>& scale, bool fullscreen);
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo();

  SDL_Window* window() const { return window_.get(); }
  ScaleMode scaleMode() const;
  const std::optional<ScaleSetting>& chosenScale() const { return chosenScale_; }
  bool fullscreen() const { return fullscreen_; }
  void toggleFullscreen();
  void toggleScaleMode();
  // The window's size changed to width x height: the canvas fills it anew.
  void resized(int width, int height);
  // The window's picture was lost or spoiled: the next present draws it all.
  void mustRedraw() { mustRedraw_ = true; }
  // The canvas rectangle inside the window, in window pixels.
  SDL_Rect canvasRect() const;
  // Shows the canvas with the pointer's arrow and the overlay's boxes (help,
  // captions, notices) over it, unless none of them has changed since the
  // last frame.
  void present(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, SdlOverlay* overlay,
               std::uint64_t nowMicros);
  // Whether the picture goes straight into the window's surface.
  bool writesSurface() const { return surface_ != nullptr; }

 private:
  // The window's size and the scaling a window takes when none is chosen.
  void chooseWindow(const std::optional<ScaleSetting>& wanted);
  SDL_Point windowSize(ScaleMode mode) const;
  void createWindow();
  void firstFramePresented();
  // Chooses how the canvas fills the window's present size.
  void fitCanvas();
  // The canvas in renderer output pixels, and the output's size.
  SDL_Rect outputRect() const;
  SDL_Point outputSize() const;

  // Declared in the order of creation: destroyed in the reverse one.
  WindowHandle window_;
  // Where the only GL would draw in software: the window's surface itself.
  std::unique_ptr<SurfacePresenter> surface_;
  RendererHandle renderer_;
  TextureHandle texture_;
  PixelFormatHandle texelFormat_;
  // Fit's picture scaled up by a whole number, on its way to the exact size.
  TextureHandle prescaled_;
  bool keepsFrame_ = false;  // the renderer's picture outlasts a present
  bool rendersToTextures_ = false;
  int maxTextureSize_ = 0;  // 0: no limit
  int scale_ = 1;           // the window's whole-number factor
  SDL_Point fitWindow_{};   // the window's size for fit
  ScaleMode windowedDefault_ = ScaleMode::whole;
  std::optional<ScaleSetting> chosenScale_;  // the player's choice; none: the default
  int chosenFactor_ = 0;                     // the whole-number factor chosen, kept through fit
  bool fullscreen_ = false;
  bool fitting_ = false;  // the canvas goes to fitRect_
  SDL_Rect fitRect_{};    // in renderer output pixels
  int prescale_ = 1;
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  bool mustRedraw_ = true;
  bool presentedOnce_ = false;
  // F10 may size the window to its mode once, while the player has not.
  SDL_Point givenSize_{};
  bool windowIsPlayers_ = false;
  std::vector<std::uint32_t> band_;           // texels of the rows on their way to the texture
  std::vector<std::uint32_t> prescaledBand_;  // the same rows scaled up, where no texture takes drawing
};

}  // namespace zwirbelix
