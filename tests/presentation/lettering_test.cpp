#include "presentation/lettering.h"

#include <gtest/gtest.h>

#include <string>

#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

// A background that shows any stray pixel: vertical stripes of 3 and 5.
Canvas stripedCanvas() {
  Canvas c;
  for (int x = 0; x < Canvas::kWidth; ++x) c.fillBox(x, 0, x, Canvas::kHeight - 1, x % 2 ? 3 : 5);
  return c;
}

TEST(LargeText, LettersLandOneRightAndOneDownOfThePosition) {
  Canvas c = stripedCanvas();
  const Canvas before = c;
  drawLargeText(c, "I", 100, 50, 14, 0);
  const auto glyph = Canvas::romFontGlyph('I');
  int set = 0;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const bool inGlyph =
          x >= 102 && x <= 109 && y >= 51 && y <= 58 && (glyph[static_cast<std::size_t>(y - 51)] & (0x80 >> (x - 102)));
      ASSERT_EQ(c.getPixel(x, y), inGlyph ? 14 : before.getPixel(x, y)) << "(" << x << ", " << y << ")";
      set += inGlyph;
    }
  }
  EXPECT_GT(set, 0);
}

TEST(LargeText, EmptyTextDrawsNothing) {
  Canvas c = stripedCanvas();
  const Canvas before = c;
  drawLargeText(c, "", 100, 50, 14, 13);
  EXPECT_TRUE(sameIn(c, before, 0, 0, Canvas::kWidth - 1, Canvas::kHeight - 1));
}

// The edge pass against the picture as the letters left it: edge pixels only
// in the box x .. x + 8n - 1, y .. y + 7, off the letters, directly left or
// up-left of a letter pixel, and every such place gets one.
TEST(LargeText, EdgeMarksTheBackgroundLeftAndUpLeftOfTheLettersWithinItsBox) {
  struct Case {
    std::string text;
    int x, y, colour, edge;
  };
  const Case cases[] = {
      {"Ag", 200, 100, 14, 13},
      {"W#", 300, 200, 12, 12},  // an edge of the letters' own colour must not grow
      {"Zeit", -3, -2, 14, 1},   // partly off the screen
      {"Mj", 625, 471, 14, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    Canvas letters = stripedCanvas();
    drawLargeText(letters, k.text, k.x, k.y, k.colour, 0);
    Canvas c = stripedCanvas();
    drawLargeText(c, k.text, k.x, k.y, k.colour, k.edge);
    const int n = static_cast<int>(k.text.size());
    int edges = 0;
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        const bool inBox = x >= k.x && x <= k.x + 8 * n - 1 && y >= k.y && y <= k.y + 7;
        const bool besideLetter = letters.getPixel(x, y) != k.colour && (letters.getPixel(x + 1, y + 1) == k.colour ||
                                                                         letters.getPixel(x + 1, y) == k.colour);
        const int expected = inBox && besideLetter ? k.edge : letters.getPixel(x, y);
        ASSERT_EQ(c.getPixel(x, y), expected) << "(" << x << ", " << y << ")";
        edges += inBox && besideLetter;
      }
    }
    EXPECT_GT(edges, 0);
  }
}

TEST(BevelFrame, FourLinesOutwardsAndTheInteriorUntouched) {
  Canvas c = stripedCanvas();
  const Canvas before = c;
  drawBevelFrame(c, 310, 197, 330, 215);
  const int ringColour[] = {7, 14, 7, 8};
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      int expected = before.getPixel(x, y);
      for (int ring = 0; ring < 4; ++ring) {
        const int x1 = 310 - ring, y1 = 197 - ring, x2 = 330 + ring, y2 = 215 + ring;
        const bool onRing = x >= x1 && x <= x2 && y >= y1 && y <= y2 && (x == x1 || x == x2 || y == y1 || y == y2);
        if (onRing) expected = ringColour[ring];
      }
      ASSERT_EQ(c.getPixel(x, y), expected) << "(" << x << ", " << y << ")";
    }
  }
  // The game blackens and colours boxes by filling up to the inner line.
  const Canvas framed = c;
  c.floodFill(320, 205, 2, 7);
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const bool inside = x >= 311 && x <= 329 && y >= 198 && y <= 214;
      ASSERT_EQ(c.getPixel(x, y), inside ? 2 : framed.getPixel(x, y)) << "(" << x << ", " << y << ")";
    }
  }
}

}  // namespace
}  // namespace zwirbelix::test
