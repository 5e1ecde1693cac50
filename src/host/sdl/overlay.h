#pragma once
// What the window shows over the game's picture: the help, the captions and
// short notices, laid out at the window's own resolution in the game's
// bitmap font and painted into 32-bit pixels, never into the canvas. Free of
// SDL, so that any presenting path can take the boxes: a texture per box, or
// the window's surface painted over in place.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zwirbelix {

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

// UTF-8 to code page 437, the font's own; a character it lacks becomes '?'.
std::string cp437Text(std::string_view utf8);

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

// Where a box is painted: 32-bit pixels holding the output's area, a
// channel's place in them given by its shift (alphaShift < 0: no alpha).
struct PixelTarget {
  std::uint32_t* pixels = nullptr;
  int pitchPixels = 0;
  OverlayRect area;  // the output pixels the buffer holds
  int redShift = 16, greenShift = 8, blueShift = 0, alphaShift = 24;
  // Over what the pixels hold already; else written with their alpha (a
  // texture the renderer blends).
  bool blend = false;
};

// Paints the part of the box that falls into the target's area.
void paintBox(const OverlayBox& box, const PixelTarget& target);

}  // namespace zwirbelix
