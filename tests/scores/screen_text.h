#pragma once
// Reads text back off the canvas, so a test can say what the player sees.
#include <string>

#include "platform/canvas.h"

namespace zwirbelix::testing {

// The characters of text row row from column column on, as printAt draws them
// (glyph pixels non-zero, the rest 0); '~' for a cell that is no character.
inline std::string textAt(const Canvas& c, int row, int column, int count) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    const int left = 8 * (column + n - 1), top = 16 * (row - 1);
    char found = '~';
    for (int code = 32; code < 127 && found == '~'; ++code) {
      const auto glyph = Canvas::textFontGlyph(code);
      bool same = true;
      for (int j = 0; j < 16 && same; ++j) {
        for (int i = 0; i < 8 && same; ++i) {
          same = ((glyph[j] & (0x80 >> i)) != 0) == (c.getPixel(left + i, top + j) != 0);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

// The characters of large lettering drawn at (x, y) in colour, read by its
// pixels of that colour alone; '~' for a cell that is no character.
inline std::string largeTextAt(const Canvas& c, int x, int y, int count, int colour) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    char found = '~';
    for (int code = 32; code < 127 && found == '~'; ++code) {
      const auto glyph = Canvas::romFontGlyph(code);
      bool same = true;
      for (int j = 0; j < 8 && same; ++j) {
        for (int i = 0; i < 8 && same; ++i) {
          same = ((glyph[j] & (0x80 >> i)) != 0) == (c.getPixel(x + 8 * n + 2 + i, y + 1 + j) == colour);
        }
      }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  return text;
}

}  // namespace zwirbelix::testing
