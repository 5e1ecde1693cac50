#pragma once
// Something the desktop host draws over the picture in the window's own
// pixels, on the path that writes the window's surface itself (no renderer):
// a notice, a caption, a help page. The picture is written first, row range
// by row range, then the overlay over the same rows, and only then are the
// rows sent; rows the overlay changes on its own (shown, moved, gone) it
// names, and they are written afresh from the picture before it draws again.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "host/sdl/video/picture_scaler.h"

namespace zwirbelix {

// The window's pixels while a frame is made.
struct WindowPixels {
  std::uint8_t* pixels = nullptr;
  int pitchBytes = 0;
  const SDL_PixelFormat* format = nullptr;  // four bytes a pixel
  Size size;
};

class WindowOverlay {
 public:
  virtual ~WindowOverlay() = default;
  // Adds the window rows that must be written and sent this frame for the
  // overlay's own sake (where it appeared, changed or went); a window of the
  // given size. Nothing: only the picture's changes are sent.
  virtual void changedRows(Size window, std::vector<RowRange>& rows) = 0;
  // Draws over the rows, which hold the picture (and its black bands) just
  // written. Called for every range sent, in order.
  virtual void drawOver(const WindowPixels& window, RowRange rows) = 0;
};

}  // namespace zwirbelix
