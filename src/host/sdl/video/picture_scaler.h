#pragma once
// The canvas written straight into the window's own pixels at the window's
// size, in one pass: whole scales by repeating pixels, fit as if blown up by
// the whole number at or above the fitted size and then smoothly shrunk to it
// (so only the window pixel where two canvas pixels meet mixes them), and a
// window smaller than the canvas smoothly shrunk. The mixing follows SDL's
// own smooth stretch (the same sample points, weights of 1/128), so the
// picture is the one SDL's software renderer drew, without the full-size
// picture on the way. Tables of source pixel and weight are made once per
// window size. No SDL here: pixels are four bytes of 8-bit channels in any
// order, the palette already in the window's format.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/sdl/video/window_geometry.h"

namespace zwirbelix {

// Rows of the window, top included, bottom not.
struct RowRange {
  int top = 0, bottom = 0;
  bool operator==(const RowRange&) const = default;
};

// For every window pixel along one axis of the picture: the canvas pixel it
// shows and the weight, out of 128, the next canvas pixel has in it.
struct ScaleAxis {
  std::vector<std::uint16_t> from;
  std::vector<std::uint8_t> weight;
};

// Every canvas pixel repeated factor times.
ScaleAxis repeatedAxis(int canvasPixels, int factor);
// The canvas blown up by prescale, then smoothly stretched to outPixels as
// SDL's software stretch samples it.
ScaleAxis smoothAxis(int canvasPixels, int prescale, int outPixels);

// The 16 palette entries as pixels of the window's format.
using PixelLut = std::array<std::uint32_t, 16>;

// Pixels of the window a scaler writes into.
struct PixelRows {
  std::uint8_t* pixels = nullptr;
  int pitchBytes = 0;
};

// Where the canvas lands in a window of the given pixel size: fitted, or at
// the largest whole number that fits (below the canvas's size, shrunk), as
// SDL's logical size places it.
Rect picturePlacement(Size window, bool fit);

class PictureScaler {
 public:
  PictureScaler() = default;
  // The canvas placed in a window of the given pixel size by picturePlacement.
  PictureScaler(Size window, bool fit);

  Size window() const { return window_; }
  // The picture in window pixels.
  Rect picture() const { return picture_; }

  // Window rows [range) of the picture from frame (canvas indices, 640 x 480)
  // and lut; rows outside the picture and the bands beside it are not
  // touched.
  void writeRows(std::span<const std::uint8_t> frame, const PixelLut& lut, PixelRows out, RowRange range);
  // Window rows [range) black, the picture's part of them left alone.
  void clearBands(PixelRows out, RowRange range, std::uint32_t black) const;

  // The window rows whose picture shows any canvas row marked changed (one
  // flag a canvas row), in ascending, separate ranges.
  std::vector<RowRange> rowsShowing(std::span<const bool> canvasRowChanged) const;

 private:
  void scaleLine(const std::uint8_t* canvasRow, const PixelLut& lut, std::uint32_t* out) const;
  void makeMixtures(const PixelLut& lut);

  Size window_;
  Rect picture_;
  ScaleAxis columns_;
  ScaleAxis rows_;
  // The window columns that mix two canvas pixels, apart: every column is
  // first written as its canvas pixel, then these mixed where the two differ.
  struct MixedColumn {
    std::uint16_t x, from;
    std::uint16_t mixes;  // where its weight's 16 x 16 mixtures start in mixtures_
  };
  std::vector<MixedColumn> mixedColumns_;
  std::vector<std::uint8_t> weights_;  // the weights the columns mix at, each once
  // Every two palette colours mixed at every such weight, for the palette
  // mixturesLut_; a few kilobytes, rebuilt when the palette changes.
  std::vector<std::uint32_t> mixtures_;
  PixelLut mixturesLut_{};
  bool mixturesMade_ = false;
  // Two scaled canvas rows, for window rows that mix rows not shown alone.
  std::array<std::vector<std::uint32_t>, 2> lines_;
};

}  // namespace zwirbelix
