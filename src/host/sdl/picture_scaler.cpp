/*
 * Scales a frame of canvas colour indices into 32-bit window pixels on the CPU, by repeating
 * canvas pixels or mixing neighbours. The constructor places the picture and builds one table per
 * axis, which gives for each window pixel the canvas pixel it starts from and the share of the
 * next one; writeRows, clearBands and rowsShowing work from the placement and these tables.
 * writeRows keeps up to two widened canvas rows in members and forgets them at the start of each
 * call, so two calls on one object must not overlap.
 */
#include "host/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;

// Weights are in 1/128, as in SDL's stretch.
constexpr int kWeightBits = 7;
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;

// a and b mixed, b at weight out of 128, each of the four 8-bit channels on
// its own: two channels at a time, 16 bits apart, never carry into each other.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  // The two weights add up to 128, so a channel's sum is at most 255 * 128 = 32640 and fits its 16
  // bits. Mixing 0 and 255 at weight 64 gives 16320 >> 7 = 127.
  const std::uint32_t keep = kWeightOne - weight;
  const std::uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> kWeightBits) & 0x00FF00FFu;
  const std::uint32_t odd =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) >> kWeightBits) & 0x00FF00FFu;
  return even | (odd << 8);
}

std::uint32_t* rowAt(PixelRows out, int y) {
  // The pitch is in bytes, so the row offset is added before the cast.
  return reinterpret_cast<std::uint32_t*>(out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitchBytes);
}

}  // namespace

// With factor 3, window pixels 0 to 2 show canvas pixel 0 and 3 to 5 show pixel 1; the weights
// stay 0, so nothing mixes.
ScaleAxis repeatedAxis(int canvasPixels, int factor) {
  ScaleAxis axis;
  const auto n = static_cast<std::size_t>(canvasPixels * factor);
  axis.from.resize(n);
  axis.weight.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) axis.from[i] = static_cast<std::uint16_t>(i / static_cast<std::size_t>(factor));
  return axis;
}

// Samples the canvas as if each pixel had first been repeated prescale times, so that mixing is
// confined to the seams between canvas pixels.
ScaleAxis smoothAxis(int canvasPixels, int prescale, int outPixels) {
  ScaleAxis axis;
  const auto n = static_cast<std::size_t>(std::max(outPixels, 0));
  axis.from.resize(n);
  axis.weight.resize(n);
  // Sample points in 16.16 fixed point, one step of the source a window
  // pixel, the first half a step in: as SDL computes them, rounding and all.
  const int source = canvasPixels * prescale;
  const std::int64_t step = (static_cast<std::int64_t>(source) << 16) / std::max(outPixels, 1);
  // For 4 source pixels on 8 window pixels, step is 32768 (0.5) and start is -16384 (-0.25). The
  // first window pixel then falls before the source and takes pixel 0 alone; the second lies at
  // 0.25 and gets weight 32 of 128.
  const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t at = start + static_cast<std::int64_t>(i) * step;
    int from = 0;
    std::uint32_t weight = 0;
    if (at >= 0) {
      const auto index = static_cast<int>(at >> 16);
      // This bound also means that a nonzero weight never stands at the last canvas pixel, so
      // scaleLine and writeRows may read from + 1.
      if (index > source - 2) {
        from = canvasPixels - 1;  // past the last sample point: the edge pixel alone
      } else {
        from = index / prescale;
        // Within one blown-up canvas pixel nothing mixes.
        if ((index + 1) / prescale != from)
          weight = static_cast<std::uint32_t>(at >> (16 - kWeightBits)) & (kWeightOne - 1);
      }
    }
    axis.from[i] = static_cast<std::uint16_t>(from);
    axis.weight[i] = static_cast<std::uint8_t>(weight);
  }
  return axis;
}

Rect picturePlacement(Size window, bool fit) {
  if (window.w >= kCanvasW && window.h >= kCanvasH && fit) return fitRect(window);
  const float scale = logicalScale(window);
  const Rect picture = scaledRect(window, scale, scale);
  // A picture without area becomes the zero rectangle, which the constructor and clearBands
  // recognise by its width.
  return picture.w > 0 && picture.h > 0 ? picture : Rect{};
}

PictureScaler::PictureScaler(Size window, bool fit) : window_(window), picture_(picturePlacement(window, fit)) {
  const bool large = window.w >= kCanvasW && window.h >= kCanvasH;
  if (picture_.w == 0) {
    // nothing of the window shows the canvas
  } else if (large && fit) {
    if (const std::optional<int> prescale = prescaleFor(picture_.w, 0)) {
      columns_ = smoothAxis(kCanvasW, *prescale, picture_.w);
      rows_ = smoothAxis(kCanvasH, *prescale, picture_.h);
    } else {
      // Both axes take their factor from the width. writeRows indexes the row table up to
      // picture_.h, so the height has to be the same multiple of the canvas.
      columns_ = repeatedAxis(kCanvasW, picture_.w / kCanvasW);
      rows_ = repeatedAxis(kCanvasH, picture_.w / kCanvasW);
    }
  } else if (large) {
    columns_ = repeatedAxis(kCanvasW, picture_.w / kCanvasW);
    rows_ = repeatedAxis(kCanvasH, picture_.w / kCanvasW);
  } else {
    columns_ = smoothAxis(kCanvasW, 1, picture_.w);
    rows_ = smoothAxis(kCanvasH, 1, picture_.h);
  }
  // Lists the few columns that mix, so that scaleLine can copy the whole row first and then
  // revisit only these.
  for (std::size_t x = 0; x < columns_.from.size(); ++x) {
    if (columns_.weight[x] != 0) {
      mixedColumns_.push_back({static_cast<std::uint16_t>(x), columns_.from[x], columns_.weight[x]});
    }
  }
  for (auto& line : lines_) line.resize(columns_.from.size());
}

void PictureScaler::scaleLine(const std::uint8_t* canvasRow, const PixelLut& lut, std::uint32_t* out) const {
  const std::size_t n = columns_.from.size();
  if (n == kCanvasW && mixedColumns_.empty()) {  // one window pixel a canvas pixel
    for (std::size_t x = 0; x < n; ++x) out[x] = lut[canvasRow[x] & 15];
    return;
  }
  std::uint32_t* line = canvasLine_.data();
  for (int c = 0; c < kCanvasW; ++c) line[c] = lut[canvasRow[c] & 15];
  const std::uint16_t* from = columns_.from.data();
  for (std::size_t x = 0; x < n; ++x) out[x] = line[from[x]];
  // Only where two different colours meet does a window pixel mix them.
  for (const MixedColumn& m : mixedColumns_) {
    const std::uint32_t a = line[m.from], b = line[m.from + 1];
    if (a != b) out[m.x] = mix(a, b, m.weight);
  }
}

void PictureScaler::writeRows(std::span<const std::uint8_t> frame, const PixelLut& lut, PixelRows out, RowRange range) {
  const int top = std::max(range.top, picture_.y);
  const int bottom = std::min(range.bottom, picture_.y + picture_.h);
  if (top >= bottom || frame.size() < static_cast<std::size_t>(kCanvasW * kCanvasH)) return;
  lineRow_ = {-1, -1};  // the frame may have changed since the last call
  const auto canvasRow = [&](int r) { return frame.data() + static_cast<std::size_t>(r) * kCanvasW; };
  const auto line = [&](int r) -> const std::uint32_t* {
    // Rows r and r + 1 differ in their lowest bit, so they never evict each other; moving on to r
    // + 1 and r + 2 replaces only r.
    auto slot = static_cast<std::size_t>(r & 1);  // the two rows a window row mixes differ in it
    if (lineRow_[slot] != r) {
      scaleLine(canvasRow(r), lut, lines_[slot].data());
      lineRow_[slot] = r;
    }
    return lines_[slot].data();
  };
  const std::size_t n = columns_.from.size();
  int repeatRow = -1;  // the canvas row the window row above showed alone, in this call
  for (int y = top; y < bottom; ++y) {
    const auto j = static_cast<std::size_t>(y - picture_.y);
    const int r = rows_.from[j];
    const std::uint32_t weight = rows_.weight[j];
    std::uint32_t* to = rowAt(out, y) + picture_.x;
    if (weight == 0) {
      // repeatRow starts at -1, so the row above is read back from the output only when this call
      // wrote it.
      if (r == repeatRow) {
        std::memcpy(to, rowAt(out, y - 1) + picture_.x, n * sizeof(std::uint32_t));
      } else if (lineRow_[static_cast<std::size_t>(r & 1)] == r) {
        std::memcpy(to, line(r), n * sizeof(std::uint32_t));
      } else {
        // Scaled straight into the output, which leaves both held rows in place for a mixing row
        // that follows.
        scaleLine(canvasRow(r), lut, to);
      }
      repeatRow = r;
      continue;
    }
    const std::uint32_t* upper = line(r);
    // Equal canvas rows mix to themselves, so the lower one need not be scaled.
    if (std::memcmp(canvasRow(r), canvasRow(r + 1), kCanvasW) == 0) {
      std::memcpy(to, upper, n * sizeof(std::uint32_t));
    } else {
      const std::uint32_t* lower = line(r + 1);
      for (std::size_t x = 0; x < n; ++x) to[x] = upper[x] == lower[x] ? upper[x] : mix(upper[x], lower[x], weight);
    }
    // A mixed row is not r alone, so the next row must not copy it.
    repeatRow = -1;
  }
}

void PictureScaler::clearBands(PixelRows out, RowRange range, std::uint32_t black) const {
  const int top = std::max(range.top, 0);
  const int bottom = std::min(range.bottom, window_.h);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = rowAt(out, y);
    // Rows above and below the picture go black across the whole window; beside the picture only
    // the margins do, and its own pixels are left as they are.
    if (y < picture_.y || y >= picture_.y + picture_.h || picture_.w == 0) {
      std::fill(row, row + window_.w, black);
      continue;
    }
    std::fill(row, row + picture_.x, black);
    std::fill(row + picture_.x + picture_.w, row + window_.w, black);
  }
}

std::vector<RowRange> PictureScaler::rowsShowing(std::span<const bool> canvasRowChanged) const {
  std::vector<RowRange> ranges;
  // Rows past the end of the span count as unchanged.
  const auto changed = [&](std::size_t r) { return r < canvasRowChanged.size() && canvasRowChanged[r]; };
  for (std::size_t j = 0; j < rows_.from.size(); ++j) {
    const std::size_t r = rows_.from[j];
    // A mixing window row shows r + 1 as well. At a plain factor of 2, a change in canvas row 5
    // alone gives the single range 10 to 12, counted from the picture's top.
    if (!changed(r) && !(rows_.weight[j] != 0 && changed(r + 1))) continue;
    const int y = picture_.y + static_cast<int>(j);
    if (!ranges.empty() && ranges.back().bottom == y) {
      ranges.back().bottom = y + 1;
    } else {
      ranges.push_back({y, y + 1});
    }
  }
  return ranges;
}

}  // namespace zwirbelix
