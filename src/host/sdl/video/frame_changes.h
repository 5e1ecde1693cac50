#pragma once
// Which canvas rows look different from the frame last shown: a row whose
// indices changed, or one that uses a palette entry whose colour changed
// (a colour cycle redraws only the rows that show the cycling colours). No
// SDL here.
#include <array>
#include <cstdint>
#include <span>

#include "host/sdl/video/picture_scaler.h"
#include "platform/canvas.h"

namespace zwirbelix {

class FrameChanges {
 public:
  using Rows = std::array<bool, Canvas::kHeight>;

  // Compares frame and lut (the frame about to be shown) with shown and
  // shownLut (the frame shown last, which this was told about last time);
  // everything: the window lost its picture, every row counts as changed.
  // Whether any row changed.
  bool compare(std::span<const std::uint8_t> frame, const PixelLut& lut, std::span<const std::uint8_t> shown,
               const PixelLut& shownLut, bool everything, Rows& changed);

 private:
  // The palette entries every row of the last frame uses, a bit each.
  std::array<std::uint16_t, Canvas::kHeight> colours_{};
};

}  // namespace zwirbelix
