// The pegs' symbols: seven shapes apart from one another, in an ink that
// stands out from its peg for every eye, and nothing changed without them.
#include "presentation/peg_symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>

#include "presentation/pictures.h"

namespace zwirbelix::test {
namespace {

// A peg's shape alone: where its own colour shows. Every colour mapped to
// one, the plain pegs are the same picture seven times.
std::vector<bool> bodyShape(const Image& peg, int colour) {
  std::vector<bool> shape;
  for (std::uint8_t index : peg.pixels) shape.push_back(index == pegBodyIndex(colour));
  return shape;
}

int pixelsApart(const std::vector<bool>& a, const std::vector<bool>& b) {
  int apart = 0;
  for (std::size_t n = 0; n < a.size(); ++n) apart += a[n] != b[n];
  return apart;
}

TEST(PegSymbols, TellTheSevenColoursApartByShapeAlone) {
  for (int a = 1; a <= 7; ++a) {
    EXPECT_EQ(bodyShape(pegImage(a, false), a), bodyShape(pegImage(1, false), 1)) << "plain peg " << a;
  }
  // A symbol of a few pixels would be lost at the peg's size; two must differ in at least a block of 3 x 4.
  constexpr int kFewestPixelsApart = 12;
  int fewest = 29 * 29;
  for (int a = 1; a <= 7; ++a) {
    for (int b = a + 1; b <= 7; ++b) {
      const int apart = pixelsApart(bodyShape(pegImage(a, true), a), bodyShape(pegImage(b, true), b));
      EXPECT_GE(apart, kFewestPixelsApart) << pegSymbol(a).name << " against " << pegSymbol(b).name;
      fewest = std::min(fewest, apart);
    }
  }
  RecordProperty("fewest_pixels_apart", fewest);
  std::set<std::string_view> names;
  for (int colour = 1; colour <= 7; ++colour) names.insert(pegSymbol(colour).name);
  EXPECT_EQ(names.size(), 7u);
}

TEST(PegSymbols, AreInkOnTheBodyAndLeaveTheRimsAlone) {
  for (int colour = 1; colour <= 7; ++colour) {
    const Image plain = pegImage(colour, false);
    const Image marked = pegImage(colour, true);
    ASSERT_EQ(marked.width, plain.width);
    ASSERT_EQ(marked.height, plain.height);
    int inked = 0;
    for (std::size_t n = 0; n < plain.pixels.size(); ++n) {
      if (marked.pixels[n] == plain.pixels[n]) continue;
      ++inked;
      EXPECT_EQ(plain.pixels[n], pegBodyIndex(colour)) << "colour " << colour << " pixel " << n;
      EXPECT_EQ(marked.pixels[n], pegSymbol(colour).ink) << "colour " << colour << " pixel " << n;
    }
    EXPECT_GE(inked, 20) << pegSymbol(colour).name;
    // The game's black or white: the exclusive-or leaves black on the black
    // holes black, and white needs no colour beyond the game's sixteen.
    EXPECT_TRUE(pegSymbol(colour).ink == 0 || pegSymbol(colour).ink == 15) << colour;
  }
}

// Colour vision as Machado, Oliveira and Fernandes (2009) simulate it at
// severity 1, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
  const char* name;
  Matrix matrix;
};
constexpr std::array<Vision, 4> kVisions = {{
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

// Relative luminance of a palette value as that eye sees it on the window
// (6-bit components widened to 8 as the host widens them, then sRGB).
double luminance(PaletteValue value, const Matrix& vision) {
  std::array<double, 3> linear{};
  for (int c = 0; c < 3; ++c) {
    const double eight = static_cast<double>(((value >> (8 * c)) & 63) * 255 / 63) / 255.0;
    linear[static_cast<std::size_t>(c)] = eight <= 0.04045 ? eight / 12.92 : std::pow((eight + 0.055) / 1.055, 2.4);
  }
  std::array<double, 3> seen{};
  for (std::size_t r = 0; r < 3; ++r) {
    double sum = 0;
    for (std::size_t c = 0; c < 3; ++c) sum += vision[r][c] * linear[c];
    seen[r] = std::clamp(sum, 0.0, 1.0);
  }
  return 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

TEST(PegSymbols, StandOutFromTheirPegsUnderEveryColourBlindness) {
  Canvas canvas;
  const Pictures pictures = loadGameGraphics(canvas, true);
  ASSERT_TRUE(pictures.pegSymbols);
  // What small text needs to be read; every pair here is a symbol on its peg as drawn.
  constexpr double kLegible = 4.5;
  double lowest = 100;
  for (int colour = 1; colour <= 7; ++colour) {
    const Image& marked = pictures.pegImages(static_cast<std::size_t>(colour));
    const Image plain = pegImage(colour, false);
    std::set<int> inks;
    for (std::size_t n = 0; n < plain.pixels.size(); ++n)
      if (marked.pixels[n] != plain.pixels[n]) inks.insert(marked.pixels[n]);
    ASSERT_EQ(inks.size(), 1u) << "one ink per symbol, colour " << colour;
    const PaletteValue ink = canvas.paletteEntry(*inks.begin());
    const PaletteValue body = canvas.paletteEntry(pegBodyIndex(colour));
    for (const Vision& vision : kVisions) {
      const double ratio = contrast(luminance(ink, vision.matrix), luminance(body, vision.matrix));
      EXPECT_GE(ratio, kLegible) << pegSymbol(colour).name << " on colour " << colour << ", " << vision.name;
      lowest = std::min(lowest, ratio);
    }
  }
  RecordProperty("lowest_contrast_x100", static_cast<int>(lowest * 100));
}

}  // namespace
}  // namespace zwirbelix::test
