/*
 * Finds the canvas rows to redraw by comparing pixel indices and palette colours, keeping a mask
 * of the entries each row uses from call to call.
 */
#include "host/sdl/video/frame_changes.h"

#include <cstring>

namespace zwirbelix {

namespace {

constexpr auto kRowBytes = static_cast<std::size_t>(Canvas::kWidth);

std::uint16_t coloursOf(const std::uint8_t* row) {
  std::array<bool, 16> used{};
  for (std::size_t x = 0; x < kRowBytes; ++x) used[row[x] & 15u] = true;
  std::uint16_t bits = 0;
  for (std::size_t i = 0; i < used.size(); ++i) bits = static_cast<std::uint16_t>(bits | (used[i] ? 1u << i : 0u));
  return bits;
}

}  // namespace

bool FrameChanges::compare(std::span<const std::uint8_t> frame, const PixelLut& lut,
                           std::span<const std::uint8_t> shown, const PixelLut& shownLut, bool everything,
                           Rows& changed) {
  std::uint16_t recoloured = 0;
  for (std::size_t i = 0; i < lut.size(); ++i) {
    if (lut[i] != shownLut[i]) recoloured = static_cast<std::uint16_t>(recoloured | 1u << i);
  }
  bool any = false;
  for (std::size_t r = 0; r < changed.size(); ++r) {
    const std::uint8_t* row = frame.data() + r * kRowBytes;
    const bool redrawn = everything || std::memcmp(row, shown.data() + r * kRowBytes, kRowBytes) != 0;
    // The mask is renewed only for redrawn rows, so shown must be the frame of the previous call.
    if (redrawn) colours_[r] = coloursOf(row);
    // If entry 3 changed colour, recoloured is 0x0008: a row with mask 0x000A is redrawn, one with
    // 0x0002 is not.
    changed[r] = redrawn || (colours_[r] & recoloured) != 0;
    any = any || changed[r];
  }
  return any;
}

}  // namespace zwirbelix
