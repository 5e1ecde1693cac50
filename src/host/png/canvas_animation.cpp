/*
 * Collects presented pictures and writes them as one animated PNG. The latest picture waits in
 * pending_, because its duration is known only when a different one arrives or end is called;
 * emitPending then stores it as a compressed frame holding just the rectangle that differs from
 * shown_. Frames hold palette indices until the shared palette overflows, when toTrueColour
 * rewrites them all in RGB and the animation stays that way. Times must not run backwards, and end
 * comes after the last add. encode changes nothing and may be called at any point.
 */
#include "host/png/canvas_animation.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace zwirbelix {

namespace {

constexpr int kWidth = Canvas::kWidth;
constexpr int kHeight = Canvas::kHeight;
constexpr std::size_t kRgbBytes = 3;
// A frame's delay is a 16-bit count of milliseconds: a picture held longer
// goes on in further one-pixel frames of the same picture.
constexpr std::uint64_t kLongestDelayMillis = 65535;
constexpr std::uint8_t kFilterSub = 1;  // flat areas of one colour deflate to next to nothing

// Pictures are compared in these resolved colours, so a palette change alone, with the same pixel
// indices, still makes a new picture.
std::vector<std::uint8_t> rgbOf(const Canvas& canvas) {
  std::array<Rgb8, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[static_cast<std::size_t>(i)] = rgb8Of(canvas.paletteEntry(i));
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth * kHeight) * kRgbBytes);
  const std::uint8_t* index = canvas.pixels();
  for (std::size_t i = 0, n = static_cast<std::size_t>(kWidth * kHeight); i < n; ++i) {
    const Rgb8 c = colours[index[i] & 15];
    rgb[i * 3] = c.red;
    rgb[i * 3 + 1] = c.green;
    rgb[i * 3 + 2] = c.blue;
  }
  return rgb;
}

// The canvas's indices through a map from its 16 to the shared palette's.
std::vector<std::uint8_t> indicesOf(const Canvas& canvas, const std::array<std::uint8_t, 16>& shared) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth * kHeight));
  const std::uint8_t* index = canvas.pixels();
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = shared[index[i] & 15];
  return out;
}

// Most significant byte first, as PNG stores its numbers: 0x12345678 becomes 12 34 56 78.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 8 & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// The length counts the data alone, while the CRC covers type and data; start marks where the type
// begins, so the length stays out of the sum.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
  put32(out, static_cast<std::uint32_t>(crc));
}

// The rectangle's rows, each Sub-filtered, deflated as a zlib stream; pixel
// bytes a pixel: 3 for RGB, 1 for palette indices.
std::string deflatedRows(const std::vector<std::uint8_t>& picture, std::size_t pixel, int x, int y, int width,
                         int height, int pictureWidth = kWidth) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width) * pixel));
  for (int row = y; row < y + height; ++row) {
    rows += static_cast<char>(kFilterSub);
    const std::uint8_t* line =
        picture.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(pictureWidth) + x) * pixel;
    // Each byte becomes its difference from the same channel one pixel to the left, modulo 256: 10
    // after 12 is stored as 254. The first pixel of a row has no left neighbour inside the
    // rectangle and is stored as it is, since a decoder sees only the frame's own pixels.
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * pixel; i < n; ++i)
      rows += static_cast<char>(line[i] - (i >= pixel ? line[i - pixel] : 0));
  }
  // compressBound gives the worst case, so the buffer has room for any result; compress2 then sets
  // size to the real length, to which the string is cut.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
            static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  out.shrink_to_fit();  // a game keeps thousands of them
  return out;
}

// A frame's rows written by deflatedRows in indices, inflated and given in RGB.
std::vector<std::uint8_t> rgbOfIndexedRows(const std::string& deflated, int width, int height,
                                           const std::vector<Rgb8>& colours) {
  const std::size_t w = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(height) * (1 + w));
  uLongf size = static_cast<uLongf>(rows.size());
  uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(deflated.data()), static_cast<uLong>(deflated.size()));
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(height) * w * kRgbBytes);
  for (std::size_t r = 0; r < static_cast<std::size_t>(height); ++r) {
    // Starts again at 0 for each row, as the filter does. Stored bytes 5, 0, 0, 1 give the indices
    // 5, 5, 5, 6; the extra 1 in the offset below skips the row's filter byte.
    std::uint8_t index = 0;
    for (std::size_t i = 0; i < w; ++i) {
      index = static_cast<std::uint8_t>(index + rows[r * (1 + w) + 1 + i]);  // each row Sub-filtered
      const Rgb8 c = colours[index];
      rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    }
  }
  return rgb;
}

}  // namespace

void CanvasAnimation::add(const Canvas& canvas, std::uint64_t atMicros) {
  std::vector<std::uint8_t> rgb = rgbOf(canvas);
  const std::uint64_t millis = atMicros / 1000;
  // The start time is left alone, so a picture presented again and again counts from its first
  // showing.
  if (rgb == pending_) return;
  // A picture shown for less than a millisecond is not worth a frame: the later one wins.
  if (!pending_.empty() && millis > pendingMillis_) emitPending(millis);
  // Pictures at 5200 and 5900 microseconds both fall in millisecond 5: the second replaces the
  // first without a frame and keeps the start 5. One at 7100 then closes it with a delay of 2.
  if (pending_.empty() || millis > pendingMillis_) pendingMillis_ = millis;
  pending_ = std::move(rgb);
  if (!indexed()) return;
  std::array<std::uint8_t, 16> shared{};
  for (int i = 0; i < 16; ++i) {
    const Rgb8 c = rgb8Of(canvas.paletteEntry(i));
    const std::uint32_t key = std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    auto found = indexOf_.find(key);
    if (found == indexOf_.end()) {
      colours_.push_back(c);
      // The colour is added before the test, so the 257th switches to true colour. Past this point
      // there are at most 256 colours, and the last index, 255, still fits its byte.
      if (!indexed()) {
        toTrueColour();
        return;
      }
      found = indexOf_.emplace(key, static_cast<std::uint8_t>(colours_.size() - 1)).first;
    }
    shared[static_cast<std::size_t>(i)] = found->second;
  }
  pendingIndexed_ = indicesOf(canvas, shared);
}

void CanvasAnimation::end(std::uint64_t atMicros) {
  if (pending_.empty()) return;
  // The maximum keeps the unsigned subtraction in emitPending from wrapping if the end lies before
  // the picture's start.
  emitPending(std::max(atMicros / 1000, pendingMillis_));
  pending_.clear();
}

// colours_ is deliberately kept: the stored indices are looked up in it, and its size is what
// holds indexed() false from now on. A frame's rows contain only its own rectangle, hence the
// offset 0, 0 and the frame's width as the picture width.
void CanvasAnimation::toTrueColour() {
  for (Frame& frame : frames_) {
    frame.deflated = deflatedRows(rgbOfIndexedRows(frame.deflated, frame.width, frame.height, colours_), kRgbBytes, 0,
                                  0, frame.width, frame.height, frame.width);
  }
  indexOf_.clear();
  pendingIndexed_.clear();
  shownIndexed_.clear();
}

// Needs endMillis at or after pendingMillis_, which both callers ensure.
void CanvasAnimation::emitPending(std::uint64_t endMillis) {
  std::uint64_t delay = endMillis - pendingMillis_;
  if (!frames_.empty() && pending_ == shown_) {
    // Back to the picture before: that frame lasts longer.
    Frame& last = frames_.back();
    // Reached when a picture gave way to another and came back within the same millisecond. The
    // last frame takes only what its 16-bit delay has room for; the rest goes to the loop at the
    // end.
    const std::uint64_t more = std::min(delay, kLongestDelayMillis - last.delayMillis);
    last.delayMillis += more;
    delay -= more;
  } else {
    Frame frame{0, 0, kWidth, kHeight, std::min(delay, kLongestDelayMillis), {}};
    if (!frames_.empty()) {
      // Only the rectangle that changed.
      int left = kWidth, right = -1, top = kHeight, bottom = -1;
      // The bounds start inside out and close around the changed pixels. The pictures differ here,
      // so at least one pixel is found and the rectangle is never empty: changes at x 10 and 14 of
      // row 3 give 5 by 1 at (10, 3).
      for (int y = 0; y < kHeight; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kWidth * kRgbBytes;
        for (int x = 0; x < kWidth; ++x) {
          const std::size_t i = at + static_cast<std::size_t>(x) * kRgbBytes;
          if (pending_[i] != shown_[i] || pending_[i + 1] != shown_[i + 1] || pending_[i + 2] != shown_[i + 2]) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
        }
      }
      frame = {left, top, right - left + 1, bottom - top + 1, frame.delayMillis, {}};
    }
    frame.deflated = indexed() ? deflatedRows(pendingIndexed_, 1, frame.x, frame.y, frame.width, frame.height)
                               : deflatedRows(pending_, kRgbBytes, frame.x, frame.y, frame.width, frame.height);
    delay -= frame.delayMillis;
    frames_.push_back(std::move(frame));
    // From here on the next rectangle is measured against this picture, so it must be exactly what
    // the stored frames add up to.
    shown_ = pending_;
    shownIndexed_ = pendingIndexed_;
  }
  // A picture held for 150000 ms gets 65535 in its own frame, then further frames of 65535 and
  // 18930. Each redraws the top left pixel in the colour it already has, so nothing visible
  // changes.
  while (delay > 0) {
    const std::uint64_t part = std::min(delay, kLongestDelayMillis);
    frames_.push_back(
        {0, 0, 1, 1, part,
         indexed() ? deflatedRows(shownIndexed_, 1, 0, 0, 1, 1) : deflatedRows(shown_, kRgbBytes, 0, 0, 1, 1)});
    delay -= part;
  }
}

std::string CanvasAnimation::encode() const {
  // A picture still waiting is written as if the animation ended as it came.
  if (!pending_.empty()) {
    // Ending a copy leaves this animation able to take more pictures. The waiting picture adds no
    // time, and as end empties pending_, the call recurses only once.
    CanvasAnimation ended = *this;
    ended.end(pendingMillis_ * 1000);
    return ended.encode();
  }
  if (frames_.empty()) return {};
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string data;
  put32(data, kWidth);
  put32(data, kHeight);
  const bool palette = indexed();
  // 8 bits, palette indices or true colour, deflate, adaptive filters, no interlace
  data += std::string(palette ? "\x08\x03\x00\x00\x00" : "\x08\x02\x00\x00\x00", 5);
  chunk(out, "IHDR", data);
  data.clear();
  if (palette) {
    for (const Rgb8 c : colours_)
      data += {static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue)};
    chunk(out, "PLTE", data);
    data.clear();
  }
  // This count has to match the fcTL chunks written below, one for each frame.
  put32(data, static_cast<std::uint32_t>(frames_.size()));
  put32(data, 1);  // played once, as the game was
  chunk(out, "acTL", data);
  // fcTL and fdAT share one numbering, and IDAT takes no number: three frames give fcTL 0, IDAT,
  // fcTL 1, fdAT 2, fcTL 3, fdAT 4.
  std::uint32_t sequence = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Frame& f = frames_[i];
    data.clear();
    put32(data, sequence++);
    put32(data, static_cast<std::uint32_t>(f.width));
    put32(data, static_cast<std::uint32_t>(f.height));
    put32(data, static_cast<std::uint32_t>(f.x));
    put32(data, static_cast<std::uint32_t>(f.y));
    // Fits 16 bits because emitPending caps every delay at 65535; the 1000 after it is the
    // denominator that makes the unit milliseconds.
    put16(data, static_cast<std::uint32_t>(f.delayMillis));
    put16(data, 1000);
    data += '\0';  // nothing disposed: the next frame draws over this one
    data += '\0';  // its rectangle replaced, not blended
    chunk(out, "fcTL", data);
    // IDAT must fill the size given in IHDR, and the first frame does, as emitPending narrows the
    // rectangle only once a frame exists.
    if (i == 0) {
      chunk(out, "IDAT", f.deflated);
    } else {
      data.clear();
      put32(data, sequence++);
      data += f.deflated;
      chunk(out, "fdAT", data);
    }
  }
  chunk(out, "IEND", {});
  return out;
}

}  // namespace zwirbelix
