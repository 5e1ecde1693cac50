#pragma once
// The 640 x 480 screen of sixteen palette indices, its 6-bit palette and the
// drawing operations every screen of the game is made of.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zwirbelix {

// blue * 65536 + green * 256 + red, each component 0..63.
using PaletteValue = std::uint32_t;

constexpr PaletteValue paletteValue(int red, int green, int blue) {
  return static_cast<PaletteValue>(blue) * 65536u + static_cast<PaletteValue>(green) * 256u +
         static_cast<PaletteValue>(red);
}

// A 6-bit component as the 8 bits a display or a picture file takes: 0 stays
// black, 63 becomes full brightness.
constexpr std::uint8_t eightBitComponent(std::uint32_t six) { return static_cast<std::uint8_t>((six & 63) * 255 / 63); }

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb8&) const = default;
};

// A palette value as a display shows it; every host and the picture writer
// agree through this one step.
constexpr Rgb8 rgb8Of(PaletteValue v) {
  return {eightBitComponent(v), eightBitComponent(v >> 8), eightBitComponent(v >> 16)};
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, width * height indices

  std::uint8_t at(int i, int j) const { return pixels[static_cast<std::size_t>(j * width + i)]; }
  bool operator==(const Image&) const = default;
};

class Canvas {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kTextRows = 30;
  static constexpr int kTextColumns = 80;

  Canvas();

  void resetCanvas();
  void clearScreen();
  void setPaletteEntry(int index, PaletteValue value);
  void resetPalette();
  PaletteValue paletteEntry(int index) const { return palette_[static_cast<std::size_t>(index & 15)]; }
  static PaletteValue defaultPaletteEntry(int index);

  void setPixel(int x, int y, int colour);
  int getPixel(int x, int y) const;  // 0 outside the screen
  void drawLine(int x1, int y1, int x2, int y2, int colour, int style = -1);
  void drawBox(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  void drawCircle(int x, int y, int radius, int colour);
  void floodFill(int x, int y, int fill, int border);
  Image captureImage(int x1, int y1, int x2, int y2) const;
  void xorBlit(double x, double y, const Image& image);

  void setTextColour(int colour) { textColour_ = colour & 15; }
  int textColour() const { return textColour_; }
  // Row 1..30, column 1..80; the text position moves to the cell after the text.
  void printAt(int row, int column, std::string_view text);
  void printAt(std::string_view text);  // from the text position
  // One line at the text position, then the text position moves to the next row.
  void printLine(std::string_view text);
  int textRow() const { return textRow_; }
  int textColumn() const { return textColumn_; }

  // Byte j is glyph row j from the top, bit 7 the leftmost pixel.
  static std::array<std::uint8_t, 8> romFontGlyph(int code);
  static std::array<std::uint8_t, 16> textFontGlyph(int code);

  // For hosts: the raw indices, and a counter that changes whenever a pixel or
  // the palette may have changed, so a frame is only presented when it must be.
  const std::uint8_t* pixels() const { return pixels_.data(); }
  const std::array<PaletteValue, 16>& palette() const { return palette_; }
  std::uint64_t generation() const { return generation_; }

 private:
  std::vector<std::uint8_t> pixels_;
  std::array<PaletteValue, 16> palette_{};
  int textColour_ = 15;
  int textRow_ = 1;
  int textColumn_ = 1;
  std::uint64_t generation_ = 0;
};

}  // namespace zwirbelix
