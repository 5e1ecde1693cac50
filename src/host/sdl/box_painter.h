#pragma once
// The overlay's boxes painted in the game's bitmap font into 32-bit pixels:
// a texture of its own for each box, or the window's surface in place.
#include <cstdint>

#include "host/shell/overlay.h"

namespace zwirbelix {

// Where a box is painted: 32-bit pixels holding the output's area, a
// channel's place in them given by its shift (alphaShift < 0: no alpha).
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int pitchPixels = 0;
  OverlayRect area;  // the output pixels the buffer holds
  int redShift = 16, greenShift = 8, blueShift = 0, alphaShift = 24;
  // Over what the pixels hold already; else written with their alpha (a
  // texture the renderer blends).
  bool blend = false;
};

// Paints the part of the box that falls into the target's area.
void paintBox(const OverlayBox& box, const PixelTarget& target);

}  // namespace zwirbelix
