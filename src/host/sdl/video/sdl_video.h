#pragma once
// video/: the desktop's picture, from the window to the frame on the screen.
// The window and its size, sharp at a whole number of window pixels a canvas
// pixel or fitted to the window's size, and the frame presented with the
// pointer's arrow by one of two presenters: the window's own surface where
// the only GL would draw in software, a renderer otherwise. Where the canvas
// lands is window_geometry's arithmetic; the presenters ask SDL for the
// sizes and do the drawing.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "host/sdl/sdl_support.h"
#include "host/shell/settings_lines.h"

namespace zwirbelix {

class Canvas;
class Presenter;
class SdlOverlay;
class SdlPointer;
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
  void mustRedraw();
  // The canvas rectangle inside the window, in window pixels.
  SDL_Rect canvasRect() const;
  // Shows the canvas with the pointer's arrow and the overlay's boxes (help,
  // captions, notices) over it, unless none of them has changed since the
  // last frame.
  void present(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse, SdlOverlay* overlay,
               std::uint64_t nowMicros);

 private:
  // The window's size and the scaling a window takes when none is chosen.
  void chooseWindow(const std::optional<ScaleSetting>& wanted);
  SDL_Point windowSize(ScaleMode mode) const;
  void createWindow();
  void firstFramePresented();
  // Chooses how the canvas fills the window's present size.
  void fitCanvas();

  // Declared in the order of creation: destroyed in the reverse one.
  WindowHandle window_;
  std::unique_ptr<Presenter> presenter_;
  int scale_ = 1;          // the window's whole-number factor
  SDL_Point fitWindow_{};  // the window's size for fit
  ScaleMode windowedDefault_ = ScaleMode::whole;
  std::optional<ScaleSetting> chosenScale_;  // the player's choice; none: the default
  int chosenFactor_ = 0;                     // the whole-number factor chosen, kept through fit
  bool fullscreen_ = false;
  bool presentedOnce_ = false;
  // F10 may size the window to its mode once, while the player has not.
  SDL_Point givenSize_{};
  bool windowIsPlayers_ = false;
};

}  // namespace zwirbelix
