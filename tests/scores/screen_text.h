#pragma once
// Reads text back off the canvas, so a test can say what the player sees.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas.h"

namespace zwirbelix::test {

// The printable character whose glyph is exactly the lit pixels of a cell
// (lit(i, j): column i, row j); '~' when there is none.
template <std::size_t Rows>
char cellCharacter(std::array<std::uint8_t, Rows> (*glyphOf)(int), const std::function<bool(int, int)>& lit) {
  for (int code = 32; code < 127; ++code) {
    const auto glyph = glyphOf(code);
    bool same = true;
    for (int j = 0; j < static_cast<int>(Rows) && same; ++j) {
      for (int i = 0; i < 8 && same; ++i) same = ((glyph[static_cast<std::size_t>(j)] & (0x80 >> i)) != 0) == lit(i, j);
    }
    if (same) return static_cast<char>(code);
  }
  return '~';
}

// The characters of text row row from column column on, as printAt draws them.
inline std::string textAt(const Canvas& c, int row, int column, int count) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    const int left = 8 * (column + n - 1), top = 16 * (row - 1);
    text += cellCharacter(&Canvas::textFontGlyph, [&](int i, int j) { return c.getPixel(left + i, top + j) != 0; });
  }
  return text;
}

// The characters of large lettering drawn at (x, y) in colour, read by its pixels of that colour alone.
inline std::string largeTextAt(const Canvas& c, int x, int y, int count, int colour) {
  std::string text;
  for (int n = 0; n < count; ++n) {
    text += cellCharacter(&Canvas::romFontGlyph,
                          [&](int i, int j) { return c.getPixel(x + 8 * n + 2 + i, y + 1 + j) == colour; });
  }
  return text;
}

}  // namespace zwirbelix::test
