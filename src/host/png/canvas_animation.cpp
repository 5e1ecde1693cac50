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

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 8 & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
  put32(out, static_cast<std::uint32_t>(crc));
}

// The rectangle's rows, each Sub-filtered, deflated as a zlib stream.
std::string deflatedRows(const std::vector<std::uint8_t>& rgb, int x, int y, int width, int height) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width) * kRgbBytes));
  for (int row = y; row < y + height; ++row) {
    rows += static_cast<char>(kFilterSub);
    const std::uint8_t* line = rgb.data() + (static_cast<std::size_t>(row) * kWidth + x) * kRgbBytes;
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * kRgbBytes; i < n; ++i)
      rows += static_cast<char>(line[i] - (i >= kRgbBytes ? line[i - kRgbBytes] : 0));
  }
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
            static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

}  // namespace

void CanvasAnimation::add(const Canvas& canvas, std::uint64_t atMicros) {
  std::vector<std::uint8_t> rgb = rgbOf(canvas);
  const std::uint64_t millis = atMicros / 1000;
  if (rgb == pending_) return;
  // A picture shown for less than a millisecond is not worth a frame: the later one wins.
  if (!pending_.empty() && millis > pendingMillis_) emitPending(millis);
  if (pending_.empty() || millis > pendingMillis_) pendingMillis_ = millis;
  pending_ = std::move(rgb);
}

void CanvasAnimation::end(std::uint64_t atMicros) {
  if (pending_.empty()) return;
  emitPending(std::max(atMicros / 1000, pendingMillis_));
  pending_.clear();
}

void CanvasAnimation::emitPending(std::uint64_t endMillis) {
  std::uint64_t delay = endMillis - pendingMillis_;
  if (!frames_.empty() && pending_ == shown_) {
    // Back to the picture before: that frame lasts longer.
    Frame& last = frames_.back();
    const std::uint64_t more = std::min(delay, kLongestDelayMillis - last.delayMillis);
    last.delayMillis += more;
    delay -= more;
  } else {
    Frame frame{0, 0, kWidth, kHeight, std::min(delay, kLongestDelayMillis), {}};
    if (!frames_.empty()) {
      // Only the rectangle that changed.
      int left = kWidth, right = -1, top = kHeight, bottom = -1;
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
    frame.deflated = deflatedRows(pending_, frame.x, frame.y, frame.width, frame.height);
    delay -= frame.delayMillis;
    frames_.push_back(std::move(frame));
    shown_ = pending_;
  }
  while (delay > 0) {
    const std::uint64_t part = std::min(delay, kLongestDelayMillis);
    frames_.push_back({0, 0, 1, 1, part, deflatedRows(shown_, 0, 0, 1, 1)});
    delay -= part;
  }
}

std::string CanvasAnimation::encode() const {
  // A picture still waiting is written as if the animation ended as it came.
  if (!pending_.empty()) {
    CanvasAnimation ended = *this;
    ended.end(pendingMillis_ * 1000);
    return ended.encode();
  }
  if (frames_.empty()) return {};
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string data;
  put32(data, kWidth);
  put32(data, kHeight);
  data += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, true colour, deflate, adaptive filters, no interlace
  chunk(out, "IHDR", data);
  data.clear();
  put32(data, static_cast<std::uint32_t>(frames_.size()));
  put32(data, 1);  // played once, as the game was
  chunk(out, "acTL", data);
  std::uint32_t sequence = 0;
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const Frame& f = frames_[i];
    data.clear();
    put32(data, sequence++);
    put32(data, static_cast<std::uint32_t>(f.width));
    put32(data, static_cast<std::uint32_t>(f.height));
    put32(data, static_cast<std::uint32_t>(f.x));
    put32(data, static_cast<std::uint32_t>(f.y));
    put16(data, static_cast<std::uint32_t>(f.delayMillis));
    put16(data, 1000);
    data += '\0';  // nothing disposed: the next frame draws over this one
    data += '\0';  // its rectangle replaced, not blended
    chunk(out, "fcTL", data);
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
