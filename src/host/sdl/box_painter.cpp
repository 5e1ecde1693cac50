/*
 * Fills a box's background and frame pixel by pixel, then stamps its text over them as square dots
 * from the bitmap font. All coordinates are output pixels; one clipped area, the overlap of box
 * and target, bounds every write, and put alone turns a position into a buffer index and a colour
 * into the target's channel layout.
 */
#include "host/sdl/box_painter.h"

#include <algorithm>
#include <cstddef>

#include "platform/font_data.h"

namespace zwirbelix {

namespace {

// Right and bottom edges are exclusive, so rectangles that merely touch give an empty result; x
// 10, w 5 and x 12, w 10 overlap at x 12, w 3.
OverlayRect intersection(const OverlayRect& a, const OverlayRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return x1 > x0 && y1 > y0 ? OverlayRect{x0, y0, x1 - x0, y1 - y0} : OverlayRect{};
}

}  // namespace

void paintBox(const OverlayBox& box, const PixelTarget& target) {
  const OverlayRect area = intersection(box.rect, target.area);
  if (area.w == 0) return;
  // Does no bounds check: x and y must lie inside area.
  const auto put = [&](int x, int y, std::uint32_t rgb, std::uint8_t alpha) {
    std::uint32_t& pixel = target.pixels[static_cast<std::size_t>(y - target.area.y) * target.pitchPixels +
                                         static_cast<std::size_t>(x - target.area.x)];
    std::uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if (target.blend && alpha < 255) {
      const auto mix = [&](std::uint32_t over, int shift) {
        const std::uint32_t under = pixel >> shift & 0xFF;
        // Rounded mix: 200 over 100 at alpha 64 is (12800 + 19100 + 127) / 255 = 125.
        return (over * alpha + under * (255u - alpha) + 127) / 255;
      };
      r = mix(r, target.redShift);
      g = mix(g, target.greenShift);
      b = mix(b, target.blueShift);
      alpha = 255;
    }
    std::uint32_t value = r << target.redShift | g << target.greenShift | b << target.blueShift;
    if (target.alphaShift >= 0) value |= static_cast<std::uint32_t>(alpha) << target.alphaShift;
    pixel = value;
  };
  const int s = box.textScale;
  // Measured from the box itself, not the clipped area, so a box cut off by the target gets no
  // frame along the cut.
  const auto onFrame = [&](int x, int y) {
    return box.framed && (x < box.rect.x + s || x >= box.rect.x + box.rect.w - s || y < box.rect.y + s ||
                          y >= box.rect.y + box.rect.h - s);
  };
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      if (onFrame(x, y)) {
        put(x, y, box.frameRgb, 255);
      } else {
        put(x, y, box.backgroundRgb, box.backgroundAlpha);
      }
    }
  }
  // Glyph height 16, scale 2 and gap 4 put the rows 36 pixels apart.
  const int cellH = box.glyphHeight * s + box.lineGapPixels;
  for (std::size_t row = 0; row < box.lines.size(); ++row) {
    const int top = box.rect.y + box.paddingPixels + static_cast<int>(row) * cellH;
    // The gap below a row holds no dots, so it does not count as visible.
    if (top >= area.y + area.h || top + cellH - box.lineGapPixels <= area.y) continue;
    int left = box.rect.x + box.paddingPixels;
    for (const OverlaySpan& span : box.lines[row]) {
      for (const char ch : span.text) {
        // A plain char may be negative from 128 on and would index before the font table.
        const auto code = static_cast<unsigned char>(ch);
        const std::uint8_t* glyph = box.glyphHeight == 16 ? kFont8x16[code] : kFont8x8[code];
        for (int gy = 0; gy < box.glyphHeight; ++gy) {
          for (int gx = 0; gx < kOverlayGlyphWidth; ++gx) {
            // Bit 7 is the leftmost dot of a glyph row.
            if (!(glyph[gy] & (0x80 >> gx))) continue;
            // Clipping each dot also cuts text that runs past the box.
            const OverlayRect dot = intersection({left + gx * s, top + gy * s, s, s}, area);
            for (int y = dot.y; y < dot.y + dot.h; ++y) {
              for (int x = dot.x; x < dot.x + dot.w; ++x) put(x, y, span.rgb, 255);
            }
          }
        }
        left += kOverlayGlyphWidth * s;
      }
    }
  }
}

}  // namespace zwirbelix
