#pragma once
// One way the window's frames reach the screen: the window's own surface
// (surface_presenter) or a renderer (renderer_presenter). The video part
// chooses one when the window opens and hands it every frame.
#include <cstdint>

#include "host/sdl/video/window_geometry.h"

namespace zwirbelix {

class Canvas;
class SdlOverlay;
class SdlPointer;
namespace pc {
class MouseDriver;
}

class Presenter {
 public:
  virtual ~Presenter() = default;

  // The window's size or the scaling changed: where the canvas goes is worked out anew.
  virtual void fitCanvas(bool fit) = 0;
  // The canvas in window pixels for the window's present size.
  virtual Rect canvasRect(bool fit) const = 0;
  // The window's picture was lost or spoiled: the next frame draws it all.
  virtual void mustRedraw() = 0;
  // Shows the canvas with the pointer's arrow and the overlay's boxes over
  // it, unless none of them changed since the last frame; whether a frame
  // was shown.
  virtual bool presentFrame(const Canvas& canvas, SdlPointer& pointer, const pc::MouseDriver& mouse,
                            SdlOverlay* overlay, std::uint64_t nowMicros, bool fit) = 0;
  // The path's name in the first frame's trace line.
  virtual const char* pathName() const = 0;
};

}  // namespace zwirbelix
