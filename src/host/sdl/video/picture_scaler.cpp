/*
 * Scales a canvas of 16-colour palette indices to 32-bit window pixels, any range of rows at a
 * time. The constructor works out once, for one window size, which canvas column and row each
 * picture pixel comes from and how much of the next one is mixed in. writeRows() then follows
 * these axes: makeMixtures() refreshes the blended colours when the palette changes, scaleLine()
 * does the horizontal part and mixRows() the vertical one. rowsShowing() uses the same row axis to
 * tell which window rows a changed canvas row touches, and clearBands() fills what lies around the
 * picture.
 */
#include "host/sdl/video/picture_scaler.h"

#include <algorithm>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // The two weights add up to 128, so a channel reaches at most 255 * 128 = 32640 and stays within
  // its 16 bits. For example, 200 and 100 at weight 32 give (200 * 96 + 100 * 32) >> 7 = 175.
  const std::uint32_t keep = kWeightOne - weight;
  const std::uint32_t even = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> kWeightBits) & 0x00FF00FFu;
  const std::uint32_t odd =
      ((((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) >> kWeightBits) & 0x00FF00FFu;
  return even | (odd << 8);
}

// Two rows mixed, lower at weight out of 128, as mix does it pixel by pixel.
void mixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out, std::size_t n,
             std::uint32_t weight) {
  std::size_t x = 0;
#if defined(__SSE2__)
  // Four pixels at a time, each channel in 16 bits of its own.
  const __m128i zero = _mm_setzero_si128();
  // Sums up to 32640 also fit a signed 16-bit lane, so the low half of each product is exact and
  // the result equals that of mix().
  const __m128i lowerWeight = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i upperWeight = _mm_set1_epi16(static_cast<short>(kWeightOne - weight));
  for (; x + 4 <= n; x += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), upperWeight),
                                      _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), lowerWeight));
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), upperWeight),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), lowerWeight));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_packus_epi16(_mm_srli_epi16(low, kWeightBits), _mm_srli_epi16(high, kWeightBits)));
  }
#endif
  // The last one to three pixels of a row, or the whole row without SSE2.
  for (; x < n; ++x) out[x] = mix(upper[x], lower[x], weight);
}

std::uint32_t* rowAt(PixelRows out, int y) {
  return reinterpret_cast<std::uint32_t*>(out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitchBytes);
}

}  // namespace

// Plain repetition without mixing: at factor 3, window pixels 0 to 2 show canvas pixel 0, and 3 to
// 5 show canvas pixel 1.
ScaleAxis repeatedAxis(int canvasPixels, int factor) {
  ScaleAxis axis;
  const auto n = static_cast<std::size_t>(canvasPixels * factor);
  axis.from.resize(n);
  axis.weight.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) axis.from[i] = static_cast<std::uint16_t>(i / static_cast<std::size_t>(factor));
  return axis;
}

ScaleAxis smoothAxis(int canvasPixels, int prescale, int outPixels) {
  ScaleAxis axis;
  const auto n = static_cast<std::size_t>(std::max(outPixels, 0));
  axis.from.resize(n);
  axis.weight.resize(n);
  // Sample points in 16.16 fixed point, one step of the source a window
  // pixel, the first half a step in: as SDL computes them, rounding and all.
  const int source = canvasPixels * prescale;
  // With 320 canvas pixels, prescale 1 and 480 window pixels, step is 43690 and start is -10923.
  // Window pixel 0 lies before the first sample point and shows canvas pixel 0 alone; pixel 1 is
  // at 32767, which gives index 0 and weight 63, so nearly half of canvas pixel 1 is mixed in.
  const std::int64_t step = (static_cast<std::int64_t>(source) << 16) / std::max(outPixels, 1);
  const std::int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int64_t at = start + static_cast<std::int64_t>(i) * step;
    int from = 0;
    std::uint32_t weight = 0;
    if (at >= 0) {
      const auto index = static_cast<int>(at >> 16);
      // Here the next sample would lie past the end. Leaving the weight at 0 keeps a rule the rest
      // relies on: wherever a weight is not 0, canvas pixel from + 1 exists.
      if (index > source - 2) {
        from = canvasPixels - 1;  // past the last sample point: the edge pixel alone
      } else {
        // At prescale 2, index 0 and its neighbour 1 both belong to canvas pixel 0 and stay
        // unmixed, while index 1 and its neighbour 2 belong to pixels 0 and 1 and are mixed.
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

// Fitting applies only to windows at least as large as the canvas. A picture without width or
// height becomes an empty Rect, so a width of 0 is enough to tell that nothing is shown.
Rect picturePlacement(Size window, bool fit) {
  if (window.w >= kCanvasW && window.h >= kCanvasH && fit) return fitRect(window);
  const float scale = logicalScale(window);
  const Rect picture = scaledRect(window, scale, scale);
  return picture.w > 0 && picture.h > 0 ? picture : Rect{};
}

PictureScaler::PictureScaler(Size window, bool fit) : window_(window), picture_(picturePlacement(window, fit)) {
  const bool large = window.w >= kCanvasW && window.h >= kCanvasH;
  if (picture_.w == 0) {
    // nothing of the window shows the canvas
  } else if (large && fit) {
    // Without a prescale the canvas is repeated by a whole factor; both axes take it from the
    // width, so pixels keep their proportions.
    if (const std::optional<int> prescale = prescaleFor(picture_.w, 0)) {
      columns_ = smoothAxis(kCanvasW, *prescale, picture_.w);
      rows_ = smoothAxis(kCanvasH, *prescale, picture_.h);
    } else {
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
  for (std::size_t x = 0; x < columns_.from.size(); ++x) {
    const std::uint8_t weight = columns_.weight[x];
    if (weight == 0) continue;
    // Each different weight gets one block of 256 mixtures, and mixes is the offset of that block.
    // Weights here run from 1 to 127, so the largest offset is 126 * 256 = 32256 and fits 16 bits.
    auto at = std::find(weights_.begin(), weights_.end(), weight);
    if (at == weights_.end()) at = weights_.insert(weights_.end(), weight);
    const auto mixes = static_cast<std::uint16_t>((at - weights_.begin()) * 256);
    mixedColumns_.push_back({static_cast<std::uint16_t>(x), columns_.from[x], mixes});
  }
  for (auto& line : lines_) line.resize(columns_.from.size());
}

void PictureScaler::makeMixtures(const PixelLut& lut) {
  // The flag is needed besides the comparison, since the first palette could equal the initial
  // mixturesLut_ while no mixture has been made.
  if (mixturesMade_ && lut == mixturesLut_) return;
  mixtures_.resize(weights_.size() * 256);
  for (std::size_t w = 0; w < weights_.size(); ++w) {
    for (std::size_t a = 0; a < 16; ++a) {
      // In the block of weight 1, left colour 3 and right colour 5 are at 256 + 3 * 16 + 5 = 309,
      // the index scaleLine() works out again.
      for (std::size_t b = 0; b < 16; ++b) mixtures_[w * 256 + a * 16 + b] = mix(lut[a], lut[b], weights_[w]);
    }
  }
  mixturesLut_ = lut;
  mixturesMade_ = true;
}

void PictureScaler::scaleLine(const std::uint8_t* canvasRow, const PixelLut& lut, std::uint32_t* out) const {
  const std::size_t n = columns_.from.size();
  const std::uint16_t* from = columns_.from.data();
  // Every column is first written unmixed; the mixed ones are overwritten below, which keeps this
  // loop free of branches.
  for (std::size_t x = 0; x < n; ++x) out[x] = lut[canvasRow[from[x]] & 15];
  // A window pixel where two canvas pixels meet: their mixture, made already.
  const std::uint32_t* mixtures = mixtures_.data();
  for (const MixedColumn& m : mixedColumns_) {
    const std::uint8_t* at = canvasRow + m.from;
    out[m.x] = mixtures[m.mixes + (at[0] & 15u) * 16 + (at[1] & 15u)];
  }
}

void PictureScaler::writeRows(std::span<const std::uint8_t> frame, const PixelLut& lut, PixelRows out, RowRange range) {
  const int top = std::max(range.top, picture_.y);
  const int bottom = std::min(range.bottom, picture_.y + picture_.h);
  // A frame shorter than a whole canvas draws nothing, as the rows below are read without further
  // checks.
  if (top >= bottom || frame.size() < static_cast<std::size_t>(kCanvasW * kCanvasH)) return;
  makeMixtures(lut);
  const auto canvasRow = [&](int r) { return frame.data() + static_cast<std::size_t>(r) * kCanvasW; };
  const std::size_t n = columns_.from.size();
  // Every canvas row is scaled once a call: where it went (a window row
  // written, or a spare line) is remembered for the rows that repeat or mix
  // it. The two rows a window row mixes differ in their lowest bit.
  struct Scaled {
    int row = -1;
    const std::uint32_t* at = nullptr;
  };
  // One slot for even and one for odd canvas rows: fetching r + 1 never overwrites the spare line
  // that holds r. The initial row of -1 matches no canvas row.
  std::array<Scaled, 2> scaled{};
  const auto lineOf = [&](int r, std::uint32_t* into) -> const std::uint32_t* {
    Scaled& s = scaled[static_cast<std::size_t>(r & 1)];
    if (s.row == r) {
      // The line returned may be a window row written earlier in this call. That holds because
      // each window row is written once a call, so its pixels are still the scaled canvas row.
      if (!into) return s.at;
      std::memcpy(into, s.at, n * sizeof(std::uint32_t));
      return into;
    }
    std::uint32_t* to = into ? into : lines_[static_cast<std::size_t>(r & 1)].data();
    scaleLine(canvasRow(r), lut, to);
    s = {r, to};
    return to;
  };
  for (int y = top; y < bottom; ++y) {
    const auto j = static_cast<std::size_t>(y - picture_.y);
    const int r = rows_.from[j];
    const std::uint32_t weight = rows_.weight[j];
    std::uint32_t* to = rowAt(out, y) + picture_.x;
    // An unmixed row is scaled straight into the window, saving a copy.
    if (weight == 0) {
      lineOf(r, to);
      continue;
    }
    const std::uint32_t* upper = lineOf(r, nullptr);
    // Mixing two equal rows gives the same row at any weight, so a copy does. Row r + 1 exists
    // because the weight is not 0.
    if (std::memcmp(canvasRow(r), canvasRow(r + 1), kCanvasW) == 0) {
      std::memcpy(to, upper, n * sizeof(std::uint32_t));
      continue;
    }
    mixRows(upper, lineOf(r + 1, nullptr), to, n, weight);
  }
}

void PictureScaler::clearBands(PixelRows out, RowRange range, std::uint32_t black) const {
  const int top = std::max(range.top, 0);
  const int bottom = std::min(range.bottom, window_.h);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = rowAt(out, y);
    // Rows above or below the picture, or all of them when there is no picture, are filled across.
    // Beside a picture at x 30 and 640 wide in a window of 700, columns 0 to 29 and 670 to 699 are
    // filled.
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
  const auto changed = [&](std::size_t r) { return r < canvasRowChanged.size() && canvasRowChanged[r]; };
  for (std::size_t j = 0; j < rows_.from.size(); ++j) {
    const std::size_t r = rows_.from[j];
    // A mixed window row also depends on the canvas row below its own, so a change in either one
    // counts. Canvas rows beyond the end of the span count as unchanged.
    if (!changed(r) && !(rows_.weight[j] != 0 && changed(r + 1))) continue;
    const int y = picture_.y + static_cast<int>(j);
    // Neighbouring rows are joined into one range: with each canvas row shown twice and the
    // picture at y 10, a change in canvas row 3 gives the single range 16 to 18, its end not
    // included.
    if (!ranges.empty() && ranges.back().bottom == y) {
      ranges.back().bottom = y + 1;
    } else {
      ranges.push_back({y, y + 1});
    }
  }
  return ranges;
}

}  // namespace zwirbelix
