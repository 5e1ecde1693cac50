#pragma once
// What a window shows over the game's picture: the help, the captions and
// short notices, laid out at the window's own resolution in the game's
// bitmap font as boxes of lines of coloured text, never in the canvas. Each
// host draws the boxes its own way: a texture per box, the window's surface
// painted over in place.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zwirbelix {

// The font's glyphs, 8 pixels wide at a text scale of 1, both heights alike.
constexpr int kOverlayGlyphWidth = 8;

struct OverlayRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const OverlayRect&) const = default;
};

// A run of text of one colour, in code page 437.
struct OverlaySpan {
  std::string text;
  std::uint32_t rgb = 0xFFFFFF;
  bool operator==(const OverlaySpan&) const = default;
};
using OverlayLine = std::vector<OverlaySpan>;

struct OverlayBox {
  OverlayRect rect;       // in output pixels
  int glyphHeight = 16;   // the 8 x 16 font, or 8 for the 8 x 8 one
  int textScale = 1;      // output pixels a font pixel, both ways
  int paddingPixels = 0;  // between the box's edge and its text
  int lineGapPixels = 0;  // between two lines
  std::uint32_t backgroundRgb = 0;
  std::uint8_t backgroundAlpha = 255;  // 255: opaque
  bool framed = false;                 // a line of textScale pixels round the box
  std::uint32_t frameRgb = 0xFFFFFF;
  std::vector<OverlayLine> lines;
  bool operator==(const OverlayBox&) const = default;
};

// Splits a code page 437 text at spaces into lines of at most columns
// characters; a longer word is cut.
std::vector<std::string> wrapText(std::string_view text, int columns);

// What the help shows: paragraphs and a table of keys, UTF-8.
struct HelpParagraph {
  enum class Kind { title, heading, text, keys, closing } kind = Kind::text;
  std::string_view text;  // none for keys: the key table stands there
};
struct HelpKey {
  std::string_view key, what;
};
struct HelpPage {
  std::span<const HelpParagraph> paragraphs;
  std::span<const HelpKey> keys;
};

// The help over the middle of the output: the largest text that fits it
// whole, wrapped to the output's width.
OverlayBox layoutHelp(const HelpPage& page, int outputW, int outputH);

// Lines at the bottom: in the band below the picture when it is tall
// enough, else over the picture's lowest strip.
OverlayBox layoutBottomLines(const std::vector<OverlayLine>& lines, int outputW, int outputH,
                             const OverlayRect& picture);
// A caption's lines: the German over the English one.
std::vector<OverlayLine> captionLines(std::string_view germanUtf8, std::string_view englishUtf8);
// A notice's line.
OverlayLine noticeLine(std::string_view utf8);

// The pad's highlight: a frame round the canvas point (x, y) of a picture
// shown at picture (output pixels), thick enough to be seen at its scale.
OverlayBox layoutHighlight(int x, int y, const OverlayRect& picture);

}  // namespace zwirbelix
