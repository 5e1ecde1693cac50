#include "presentation/lettering.h"

#include <cstddef>

namespace zwirbelix {

void drawLargeText(Canvas& canvas, std::string_view text, int x, int y, int colour, int edge) {
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    const auto glyph = Canvas::romFontGlyph(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]));
    for (int j = 0; j < 8; ++j) {
      // The walk's first pixel takes style bit 15, always 0: a glyph lands one
      // pixel further right than the line starts.
      const int style = glyph[static_cast<std::size_t>(j)] * 128;
      canvas.drawLine(x + 8 * i + 1, y + j + 1, x + 8 * i + 9, y + j + 1, colour, style);
    }
  }
  if (edge <= 0) return;
  // Each test reads only pixels to the right or below, which this order has
  // not changed yet: the edge comes from the picture as it was.
  for (int r = y; r <= y + 7; ++r) {
    for (int c = x; c <= x + 8 * n - 1; ++c) {
      if (canvas.getPixel(c, r) == colour) continue;
      if (canvas.getPixel(c + 1, r + 1) == colour || canvas.getPixel(c + 1, r) == colour) canvas.setPixel(c, r, edge);
    }
  }
}

void drawBevelFrame(Canvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.drawBox(x1, y1, x2, y2, 7);
  canvas.drawBox(x1 - 1, y1 - 1, x2 + 1, y2 + 1, 14);
  canvas.drawBox(x1 - 2, y1 - 2, x2 + 2, y2 + 2, 7);
  canvas.drawBox(x1 - 3, y1 - 3, x2 + 3, y2 + 3, 8);
}

int centredX(std::string_view text) { return Canvas::kWidth / 2 - 4 * static_cast<int>(text.size()); }

void drawShadowedText(Canvas& canvas, std::string_view text, int x, int y, int shadow, int shadowEdge, int colour,
                      int edge) {
  drawLargeText(canvas, text, x + 1, y + 1, shadow, shadowEdge);
  drawLargeText(canvas, text, x, y, colour, edge);
}

}  // namespace zwirbelix
