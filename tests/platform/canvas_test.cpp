/*
 * Checks the canvas by drawing on it and reading pixels back: lines, boxes, circles, flood fill,
 * images, text and palette. Most tests scan the whole screen against a predicate, a reference
 * canvas or a snapshot, so a stray pixel fails as surely as a missing one. Many rely on a new
 * Canvas being filled with colour 0. Where it matters that a pixel was left alone, the background
 * is first set to another colour, because 0 could also have been written.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace zwirbelix::test {
namespace {

constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;

// The copy is row by row, so pixel (x, y) sits at index y * kW + x; the image tests index it that
// way.
std::vector<std::uint8_t> snapshot(const Canvas& c) { return {c.pixels(), c.pixels() + kW * kH}; }

void fillAll(Canvas& c, int colour) { c.fillBox(0, 0, kW - 1, kH - 1, colour); }

// Every pixel is `inside` where the predicate holds and `outside` elsewhere.
::testing::AssertionResult canvasIs(const Canvas& c, const std::function<bool(int, int)>& in, int inside, int outside) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int want = in(x, y) ? inside : outside;
      // The scan stops at the first wrong pixel, top row first, and names it, so a failure gives
      // one place to look instead of a flood of messages.
      if (c.getPixel(x, y) != want)
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << c.getPixel(x, y) << ", expected " << want;
    }
  return ::testing::AssertionSuccess();
}

// ---- lines --------------------------------------------------------------

struct LineCase {
  // This becomes the test's name in the suite, so it must be unique and hold only letters and
  // digits.
  const char* name;
  int x1, y1, x2, y2;
  // Only the low 16 bits take part, which is why a negative int works: -256 acts as 0xFF00.
  int style;
};

void PrintTo(const LineCase& lc, std::ostream* os) {
  *os << lc.name << " (" << lc.x1 << ", " << lc.y1 << ") to (" << lc.x2 << ", " << lc.y2 << ") style " << lc.style;
}

class DrawLineStyle : public ::testing::TestWithParam<LineCase> {};

// The style is laid along the walk from the end with the smaller x: pixel n of
// the walk is set when bit 15 - (n mod 16) is 1 and left alone otherwise.
TEST_P(DrawLineStyle, PatternCountsFromTheEndWithTheSmallerX) {
  const LineCase& lc = GetParam();
  Canvas solid, styled;
  fillAll(solid, 3);
  fillAll(styled, 3);
  // Style -1 has all sixteen bits set, so this line marks each pixel of the walk and serves as the
  // reference for the styled one. The background 3 tells a skipped pixel from one overwritten with
  // 0.
  solid.drawLine(lc.x1, lc.y1, lc.x2, lc.y2, 12, -1);
  styled.drawLine(lc.x1, lc.y1, lc.x2, lc.y2, 12, lc.style);

  // With equal x the first end given counts as the start.
  const bool startIsFirst = lc.x1 <= lc.x2;
  const int sx = startIsFirst ? lc.x1 : lc.x2, sy = startIsFirst ? lc.y1 : lc.y2;
  const bool steep = std::abs(lc.y2 - lc.y1) > std::abs(lc.x2 - lc.x1);
  const auto bits = static_cast<std::uint16_t>(lc.style);
  int onScreenPixels = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (solid.getPixel(x, y) != 12) {
        ASSERT_EQ(styled.getPixel(x, y), 3) << "(" << x << ", " << y << ") is off the line";
        continue;
      }
      ++onScreenPixels;
      // For the line from (90, 50) to (80, 95) the walk starts at (80, 95) and is steep, so n is
      // 95 - y. Steps off the screen count as well: from x = -10 with style 0x8000, the set steps
      // 0 and 16 fall on x = -10 and x = 6, so 6 is the only pixel visible.
      const int n = steep ? std::abs(y - sy) : x - sx;  // one pixel per step along the major axis
      // Style 0xC001 has bits 15, 14 and 0, so it sets steps 0, 1 and 15, then 16, 17 and 31, and
      // so on.
      const bool set = bits & (1u << (15 - n % 16));
      ASSERT_EQ(styled.getPixel(x, y), set ? 12 : 3) << "walk step " << n << " at (" << x << ", " << y << ")";
    }
  // If the reference line drew nothing, the loop above would pass without testing any step.
  EXPECT_GT(onScreenPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(Canvas, DrawLineStyle,
                         ::testing::Values(LineCase{"RightToLeftFirstBitOnly", 30, 40, 10, 40, 0x8000},
                                           LineCase{"LeftToRightLongerThanOnePattern", 100, 7, 160, 7, 0xC001},
                                           LineCase{"ShallowFromTheRightEnd", 300, 100, 200, 130, 0xF0A0},
                                           LineCase{"SteepFromTheRightEnd", 90, 50, 80, 95, 0x1234},
                                           LineCase{"SteepRisingLeftToRight", 400, 300, 410, 200, 0x8421},
                                           LineCase{"NegativeIntStyle", 5, 470, 60, 450, -256},  // 0xFF00
                                           LineCase{"StartsOffScreenCountingGoesOn", -10, 5, 20, 5, 0x8000},
                                           LineCase{"EndsOffScreenRight", 630, 300, 700, 310, 0xAAAA},
                                           LineCase{"StyleZeroSetsNothing", 10, 10, 50, 30, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, SolidLineCoversBothEndsAndOnePixelPerStep) {
  struct Ends {
    int x1, y1, x2, y2;
  };
  for (const Ends e : {Ends{10, 10, 50, 30}, Ends{50, 30, 10, 10}, Ends{200, 5, 190, 100}, Ends{7, 7, 7, 7},
                       Ends{320, 0, 320, 479}, Ends{0, 479, 639, 0}}) {
    Canvas c;
    c.drawLine(e.x1, e.y1, e.x2, e.y2, 9, -1);
    EXPECT_EQ(c.getPixel(e.x1, e.y1), 9);
    EXPECT_EQ(c.getPixel(e.x2, e.y2), 9);
    const bool steep = std::abs(e.y2 - e.y1) > std::abs(e.x2 - e.x1);
    const int steps = steep ? std::abs(e.y2 - e.y1) : std::abs(e.x2 - e.x1);
    int count = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) count += c.getPixel(x, y) == 9;
    // Both ends count, hence the plus one: (10, 10) to (50, 30) takes 40 steps and 41 pixels, and
    // the line from (7, 7) to itself takes one. A gap gives too few pixels and a doubled step too
    // many.
    EXPECT_EQ(count, steps + 1) << e.x1 << "," << e.y1 << " to " << e.x2 << "," << e.y2;
  }
}

// ---- boxes --------------------------------------------------------------

struct BoxCase {
  int x1, y1, x2, y2;
};

TEST(Canvas, BoxesIncludeTheirEdgesWhicheverCornersComeFirst) {
  // The first three cases describe one rectangle by different corners. The last two are a single
  // pixel and a box one row high, where outline and filling must cover the same pixels.
  for (const BoxCase b : {BoxCase{10, 20, 30, 40}, BoxCase{30, 40, 10, 20}, BoxCase{30, 20, 10, 40},
                          BoxCase{100, 100, 100, 100}, BoxCase{5, 9, 6, 9}}) {
    const int left = std::min(b.x1, b.x2), right = std::max(b.x1, b.x2);
    const int top = std::min(b.y1, b.y2), bottom = std::max(b.y1, b.y2);
    const auto inRect = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    const auto onOutline = [&](int x, int y) {
      return inRect(x, y) && (x == left || x == right || y == top || y == bottom);
    };
    Canvas filled, outlined;
    fillAll(filled, 2);
    fillAll(outlined, 2);
    filled.fillBox(b.x1, b.y1, b.x2, b.y2, 13);
    outlined.drawBox(b.x1, b.y1, b.x2, b.y2, 13);
    EXPECT_TRUE(canvasIs(filled, inRect, 13, 2)) << "fillBox " << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2;
    EXPECT_TRUE(canvasIs(outlined, onOutline, 13, 2))
        << "drawBox " << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2;
  }
}

// Drawing that reaches past an edge is cut there: it neither wraps into the
// next row nor writes beyond the screen.
TEST(Canvas, DrawingIsClippedAtTheScreenEdges) {
  struct ClipCase {
    const char* name;
    std::function<void(Canvas&)> draw;
    // Pixels for which this returns true are allowed to change but need not; leavesSomething says
    // whether at least one must.
    std::function<bool(int, int)> mayChange;
    bool leavesSomething = true;
  };
  // On a background of 0 the exclusive-or leaves 5, so each pixel this image touches can be seen.
  Image block{20, 3, std::vector<std::uint8_t>(60, 5)};
  // Clipping is not the same as moving coordinates to the edge. The box from (-1, -1) to (640,
  // 480) has all four sides just outside and must leave nothing, whereas clamped corners would
  // draw a frame. Printing from column 79 fills x 624 to 639 with two characters, and the other
  // two are dropped.
  const std::vector<ClipCase> cases = {
      {"fillBox past the bottom right", [](Canvas& c) { c.fillBox(630, 470, 700, 900, 6); },
       [](int x, int y) { return x >= 630 && y >= 470; }},
      {"fillBox past the top left", [](Canvas& c) { c.fillBox(-50, -50, 3, 4, 6); },
       [](int x, int y) { return x <= 3 && y <= 4; }},
      {"fillBox wholly to the right", [](Canvas& c) { c.fillBox(700, 10, 800, 20, 6); }, [](int, int) { return false; },
       false},
      {"drawBox around the screen", [](Canvas& c) { c.drawBox(-1, -1, 640, 480, 6); }, [](int, int) { return false; },
       false},
      {"drawLine off the right edge", [](Canvas& c) { c.drawLine(600, 10, 700, 10, 6, -1); },
       [](int x, int y) { return y == 10 && x >= 600; }},
      {"drawCircle over the left edge", [](Canvas& c) { c.drawCircle(5, 240, 20, 6); },
       [](int x, int y) { return x <= 25 && y >= 220 && y <= 260; }},
      {"drawCircle over the bottom edge", [](Canvas& c) { c.drawCircle(320, 475, 30, 6); },
       [](int x, int y) { return y >= 445 && x >= 290 && x <= 350; }},
      {"xorBlit over the right edge", [&](Canvas& c) { c.xorBlit(630, 100, block); },
       [](int x, int y) { return x >= 630 && y >= 100 && y <= 102; }},
      {"xorBlit over the bottom edge", [&](Canvas& c) { c.xorBlit(100, 478, block); },
       [](int x, int y) { return x >= 100 && x < 120 && y >= 478; }},
      {"printAt past column 80", [](Canvas& c) { c.printAt(2, 79, "MMMM"); },
       [](int x, int y) { return x >= 624 && y >= 16 && y < 32; }},
      {"printAt below row 30", [](Canvas& c) { c.printAt(31, 1, "MMMM"); }, [](int, int) { return false; }, false},
  };
  for (const auto& cc : cases) {
    Canvas c;
    cc.draw(c);
    bool changedSomewhere = false;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The canvas starts at 0 and none of the cases draws in 0, so a nonzero pixel is one that
        // was drawn.
        if (c.getPixel(x, y) == 0) continue;
        changedSomewhere = true;
        ASSERT_TRUE(cc.mayChange(x, y)) << cc.name << ": pixel (" << x << ", " << y << ") changed";
      }
    EXPECT_EQ(changedSomewhere, cc.leavesSomething) << cc.name;
  }
}

// ---- circles and flood fill --------------------------------------------

class ClosedCircle : public ::testing::TestWithParam<int> {};

TEST_P(ClosedCircle, FloodFillCannotLeakThroughIt) {
  const int r = GetParam();
  constexpr int cx = 320, cy = 240;
  const auto dist = [&](int x, int y) { return std::hypot(x - cx, y - cy); };

  Canvas inside;
  inside.drawCircle(cx, cy, r, 7);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (inside.getPixel(x, y) == 7) {
        // The ring must keep within one pixel of the true radius; the fill checks below leave out
        // just that band.
        ASSERT_LT(std::abs(dist(x, y) - r), 1.0) << "ring pixel " << x << "," << y;
      }

  // Copied before either fill, so that both start from the same ring.
  Canvas outside = inside;
  inside.floodFill(cx, cy, 4, 7);
  outside.floodFill(0, 0, 4, 7);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = dist(x, y);
      if (d > r + 1) {
        ASSERT_EQ(inside.getPixel(x, y), 0) << "the inner fill leaked to " << x << "," << y;
        ASSERT_EQ(outside.getPixel(x, y), 4) << "the outer fill missed " << x << "," << y;
      } else if (d < r - 1) {
        ASSERT_EQ(inside.getPixel(x, y), 4) << "the inner fill missed " << x << "," << y;
        ASSERT_EQ(outside.getPixel(x, y), 0) << "the outer fill leaked to " << x << "," << y;
      }
    }
  // For radius 1 the loop checks no inner pixel, as no distance is below 0, so the centre is
  // tested on its own.
  EXPECT_EQ(inside.getPixel(cx, cy), 4);
}

// Radius 239 reaches from y = 1 to y = 479, so the outer fill can pass the ring at x = 320 only
// along row 0.
INSTANTIATE_TEST_SUITE_P(Canvas, ClosedCircle, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 9, 12, 17, 33, 100, 239));

TEST(Canvas, FloodFillStartedOnTheBorderColourDoesNothing) {
  Canvas c;
  c.drawBox(100, 100, 200, 150, 7);
  c.fillBox(0, 300, 639, 479, 7);
  // The snapshot is taken once, after the drawing, so the four fills together must leave each
  // pixel as it was.
  const auto before = snapshot(c);
  c.floodFill(100, 120, 4, 7);  // on the outline
  c.floodFill(300, 400, 4, 7);  // inside a block of border colour
  c.floodFill(-1, 5, 4, 0);     // off the screen
  c.floodFill(640, 5, 4, 0);
  EXPECT_EQ(snapshot(c), before);
}

TEST(Canvas, FloodFillSpreadsOverEverythingButTheBorder) {
  Canvas c;
  c.drawBox(100, 100, 200, 200, 7);
  c.drawLine(150, 101, 150, 199, 4, -1);  // a wall of the fill colour itself
  c.fillBox(170, 120, 180, 130, 9);       // and an island of another colour
  Canvas fromLeft = c, fromWall = c;
  // The wall of colour 4 cuts the interior in two. Only the border colour may stop the fill, so it
  // has to pass through pixels that already have the fill colour; otherwise the part right of x =
  // 150 would stay unfilled. The second fill starts on the wall itself.
  fromLeft.floodFill(120, 150, 4, 7);
  fromWall.floodFill(150, 150, 4, 7);
  const auto inInterior = [](int x, int y) { return x > 100 && x < 200 && y > 100 && y < 200; };
  for (Canvas* filled : {&fromLeft, &fromWall}) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Outside the interior the comparison is with the unfilled canvas, so the border and all
        // beyond it must be unchanged.
        const int want = inInterior(x, y) ? 4 : c.getPixel(x, y);
        ASSERT_EQ(filled->getPixel(x, y), want) << x << "," << y;
      }
  }
}

TEST(Canvas, FloodFillReachesEveryEdgeOfTheScreen) {
  Canvas c;
  c.fillBox(0, 0, 0, 479, 3);  // the left column holds another colour, not the border
  c.floodFill(320, 240, 5, 7);
  // The predicate holds everywhere, so the last argument, 0, never comes into play.
  EXPECT_TRUE(canvasIs(
      c, [](int, int) { return true; }, 5, 0));
}

// ---- images -------------------------------------------------------------

Image patternImage(int w, int h) {
  // Pixels are appended row by row, the order in which at() is expected to find them. Neighbours
  // differ by 7 across and 3 down, modulo 16, so an image shifted by one pixel or with its axes
  // swapped does not match.
  Image img{w, h, {}};
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) img.pixels.push_back(static_cast<std::uint8_t>((i * 7 + j * 3 + 1) % 16));
  return img;
}

TEST(Canvas, CaptureImageIncludesEdgesWhicheverCornersComeFirst) {
  Canvas c;
  // The weights 1 and 2 make a capture that is off by one column or one row come out different.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) c.setPixel(x, y, (x + 2 * y) % 16);
  const Image a = c.captureImage(10, 20, 13, 22);
  ASSERT_EQ(a.width, 4);
  ASSERT_EQ(a.height, 3);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.at(i, j), c.getPixel(10 + i, 20 + j));
  // Reversed corners name the same area; the image must not come back mirrored.
  EXPECT_EQ(c.captureImage(13, 22, 10, 20), a);
}

TEST(Canvas, XorBlitCombinesAndTwiceRestores) {
  Canvas c;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) c.setPixel(x, y, (x * 5 + y * 11) % 16);
  const auto before = snapshot(c);
  const Image img = patternImage(13, 9);
  c.xorBlit(100, 50, img);
  for (int j = 0; j < img.height; ++j)
    for (int i = 0; i < img.width; ++i)
      ASSERT_EQ(c.getPixel(100 + i, 50 + j), before[(50 + j) * kW + 100 + i] ^ img.at(i, j));
  // The image covers x 100 to 112 and y 50 to 58, so these two pixels lie just outside its left
  // and right edges.
  EXPECT_EQ(c.getPixel(99, 50), before[50 * kW + 99]);
  EXPECT_EQ(c.getPixel(113, 58), before[58 * kW + 113]);
  // Applying the same value twice cancels out, since (a ^ b) ^ b is a.
  c.xorBlit(100, 50, img);
  EXPECT_EQ(snapshot(c), before);

  // Partly off the screen, twice, also restores.
  c.xorBlit(632.5, 475.5, img);
  // The ties round to 632 and 476, so the 13 by 9 image is cut after 8 columns and 4 rows. The
  // second blit must round and cut in the same way, or traces would remain.
  c.xorBlit(632.5, 475.5, img);
  EXPECT_EQ(snapshot(c), before);
}

TEST(Canvas, XorBlitRoundsToNearestTiesToEven) {
  struct Rounding {
    double x, y;
    int px, py;
  };
  const Image dot{1, 1, {6}};
  // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and both -0.5 and 0.5 give 0.
  // Rounding halves up would put the first dot at 3.
  for (const Rounding r : {Rounding{2.5, 10, 2, 10}, Rounding{3.5, 10, 4, 10}, Rounding{10, 2.5, 10, 2},
                           Rounding{10, 7.5, 10, 8}, Rounding{2.4999, 3.5001, 2, 4}, Rounding{-0.5, 0.5, 0, 0},
                           Rounding{99.51, 0.49, 100, 0}, Rounding{1.5, 1.5, 2, 2}}) {
    Canvas c;
    c.xorBlit(r.x, r.y, dot);
    EXPECT_TRUE(canvasIs(
        c, [&](int x, int y) { return x == r.px && y == r.py; }, 6, 0))
        << "at (" << r.x << ", " << r.y << ")";
  }
}

// ---- text ---------------------------------------------------------------

// The 8 x 16 cell at (row, column) shows glyph `code` in `colour` on 0.
::testing::AssertionResult cellShows(const Canvas& c, int row, int column, unsigned char code, int colour) {
  const auto glyph = Canvas::textFontGlyph(code);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 8; ++i) {
      // Rows and columns count from 1, so the cell at row 3, column 10 has its top left pixel at
      // (72, 32).
      const int x = 8 * (column - 1) + i, y = 16 * (row - 1) + j;
      // Pixels the glyph leaves out must be 0, not merely different from the text colour: printing
      // overwrites the whole cell, background included.
      const int want = (glyph[static_cast<std::size_t>(j)] & (0x80 >> i)) ? colour : 0;
      if (c.getPixel(x, y) != want)
        return ::testing::AssertionFailure() << "code " << int{code} << " cell (" << row << ", " << column
                                             << ") pixel (" << x << ", " << y << ") is " << c.getPixel(x, y);
    }
  return ::testing::AssertionSuccess();
}

TEST(Canvas, PrintAtFillsWholeCellsAndMovesTheTextPosition) {
  Canvas c;
  // With 9 all around, the 0 written as cell background can be told from pixels that printing
  // never touched.
  fillAll(c, 9);
  c.setTextColour(14);
  c.printAt(3, 10, "AL_");
  EXPECT_TRUE(cellShows(c, 3, 10, 'A', 14));
  EXPECT_TRUE(cellShows(c, 3, 11, 'L', 14));
  EXPECT_TRUE(cellShows(c, 3, 12, '_', 14));
  EXPECT_EQ(c.textRow(), 3);
  EXPECT_EQ(c.textColumn(), 13);
  c.setTextColour(2);
  c.printAt("Z");  // from the text position
  EXPECT_TRUE(cellShows(c, 3, 13, 'Z', 2));
  // Nothing outside the four cells changed.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // These are columns 10 to 13 of row 3: x from 8 * 9 = 72 up to 103, y from 32 to 47.
      if (x >= 72 && x < 104 && y >= 32 && y < 48) continue;
      ASSERT_EQ(c.getPixel(x, y), 9) << x << "," << y;
    }
  // A text of embedded NUL bytes is printed whole.
  c.printAt(30, 78, std::string_view("\0B", 2));
  // The text above is built with an explicit length of 2, because a view made from the bare
  // literal would end at its first byte. Code 0 takes up a cell like any other character.
  EXPECT_TRUE(cellShows(c, 30, 78, 0, 2));
  EXPECT_TRUE(cellShows(c, 30, 79, 'B', 2));
  EXPECT_EQ(c.textColumn(), 80);
}

TEST(Canvas, EveryByteIsPrintable) {
  Canvas c;
  c.setTextColour(11);
  for (int code = 0; code < 256; ++code) {
    const char ch = static_cast<char>(code);
    // With 80 codes to a row, code 255 lands in row 4, column 16. The length of 1 is given because
    // the byte may be 0 and has no terminator after it.
    c.printAt(1 + code / 80, 1 + code % 80, std::string_view(&ch, 1));
  }
  // Checked only after all codes are printed, so a character that spoils an earlier cell is caught
  // too.
  for (int code = 0; code < 256; ++code)
    ASSERT_TRUE(cellShows(c, 1 + code / 80, 1 + code % 80, static_cast<unsigned char>(code), 11));
  std::string all;
  for (int code = 255; code >= 0; --code) all.push_back(static_cast<char>(code));
  c.printAt(20, 1, all);  // runs far past column 80
  EXPECT_TRUE(cellShows(c, 20, 1, 255, 11));
  // The codes run downwards from 255, so column 80 holds the 80th, 176. A wrap to column 1 would
  // also have replaced the 255 checked above.
  EXPECT_TRUE(cellShows(c, 20, 80, 255 - 79, 11));
}

// Byte j of a glyph is row j from the top, bit 7 its leftmost pixel.
TEST(Canvas, GlyphLayout) {
  struct Font {
    const char* name;
    // Both fonts are brought to a plain vector here, so the same checks serve glyphs of 8 and of
    // 16 rows.
    std::vector<std::uint8_t> (*glyph)(int);
  };
  const Font fonts[] = {
      {"8 x 8",
       [](int code) {
         const auto g = Canvas::romFontGlyph(code);
         return std::vector<std::uint8_t>(g.begin(), g.end());
       }},
      {"8 x 16",
       [](int code) {
         const auto g = Canvas::textFontGlyph(code);
         return std::vector<std::uint8_t>(g.begin(), g.end());
       }},
  };
  // The range includes from and excludes to.
  const auto blank = [](const std::vector<std::uint8_t>& rows, std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j)
      if (rows[j]) return false;
    return true;
  };
  for (const Font& f : fonts) {
    const auto a = f.glyph('A'), space = f.glyph(' '), under = f.glyph('_'), ell = f.glyph('L');
    const std::size_t h = a.size();
    EXPECT_FALSE(blank(a, 0, h)) << f.name;
    EXPECT_TRUE(blank(space, 0, h)) << f.name;
    // The underscore lies low: nothing in the top half, something in the bottom quarter.
    EXPECT_TRUE(blank(under, 0, h / 2)) << f.name;
    // The bottom quarter is the last 2 rows of 8 or the last 4 of 16.
    EXPECT_FALSE(blank(under, h - h / 4, h)) << f.name;
    // The upright of an L stands at the left: the rows above its foot hold left-half pixels only.
    int uprightRows = 0;
    for (std::size_t j = 0; j < h / 2; ++j) {
      if (!ell[j]) continue;
      ++uprightRows;
      // Bit 7 is the leftmost pixel, so 0x0F covers the right four, which the upright must leave
      // empty.
      EXPECT_EQ(ell[j] & 0x0F, 0) << f.name << " row " << j;
    }
    // Blank rows are skipped above, so without this an empty L would pass.
    EXPECT_GE(uprightRows, 2) << f.name;
  }
}

// ---- palette and resets -------------------------------------------------

TEST(Canvas, DefaultPaletteAndResets) {
  struct Rgb {
    int r, g, b;
  };
  const Rgb defaults[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                            {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Red is the low byte, green the next and blue the third: entry 1, with blue 42, packs to 42 *
  // 65536 = 2752512.
  const auto packed = [](Rgb v) { return static_cast<PaletteValue>(v.b * 65536 + v.g * 256 + v.r); };
  Canvas c;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.paletteEntry(i), packed(defaults[i])) << "entry " << i;

  const auto scribble = [](Canvas& k) {
    // The components stay within 0 to 63, so they are stored unchanged, and each entry differs
    // from its default; a palette wrongly reset or wrongly kept therefore shows.
    for (int i = 0; i < 16; ++i) k.setPaletteEntry(i, paletteValue(i, 63 - i, 2 * i));
    k.fillBox(10, 10, 300, 300, 5);
    k.setTextColour(3);
    k.printAt(12, 40, "xy");
  };
  const auto allZero = [](const Canvas& k) {
    return canvasIs(
        k, [](int, int) { return false; }, 0, 0);
  };

  scribble(c);
  // Clearing empties the pixels and sends the text position to row 1, column 1, but keeps the
  // palette; resetCanvas further down restores that as well.
  c.clearScreen();
  EXPECT_TRUE(allZero(c));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.paletteEntry(i), paletteValue(i, 63 - i, 2 * i)) << "kept " << i;
  EXPECT_EQ(c.textRow(), 1);
  EXPECT_EQ(c.textColumn(), 1);

  c.resetPalette();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.paletteEntry(i), packed(defaults[i])) << "reset " << i;

  scribble(c);
  c.resetCanvas();
  EXPECT_TRUE(allZero(c));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.paletteEntry(i), packed(defaults[i])) << "after resetCanvas " << i;
  EXPECT_EQ(c.textColour(), 15);
  // Drawn without a position or colour, this shows that both came back from the 12, 40 and colour
  // 3 left by scribble.
  c.printAt("W");
  EXPECT_TRUE(cellShows(c, 1, 1, 'W', 15));
}

// The palette holds six bits of each component, as the card's colour registers
// do: higher bits of a component are dropped and never reach its neighbour,
// and nothing above the three components is kept.
TEST(Canvas, PaletteKeepsSixBitsOfEachComponent) {
  struct Case {
    PaletteValue given, kept;
  };
  // Dropping high bits is not limiting to 63: a red of 64 becomes 0 and 69 becomes 5, while 255
  // becomes 63. A set bit above the third byte vanishes as well.
  const Case cases[] = {
      {paletteValue(63, 63, 63), paletteValue(63, 63, 63)},
      {paletteValue(64, 0, 0), paletteValue(0, 0, 0)},
      {paletteValue(69, 128 + 7, 255), paletteValue(5, 7, 63)},
      {paletteValue(0xC0 + 21, 0x40 + 42, 0x80), paletteValue(21, 42, 0)},
      {0xFF000000u | paletteValue(1, 2, 3), paletteValue(1, 2, 3)},
      {0xFFFFFFFFu, paletteValue(63, 63, 63)},
  };
  Canvas c;
  for (int i = 0; i < 16; ++i) {
    // Six cases are spread over sixteen entries by wrapping round, so each is tried on at least
    // two different entries.
    const Case& k = cases[static_cast<std::size_t>(i) % std::size(cases)];
    c.setPaletteEntry(i, k.given);
    EXPECT_EQ(c.paletteEntry(i), k.kept) << "entry " << i << " given 0x" << std::hex << k.given;
  }
}

// The one step from the 6-bit palette to a display's 8 bits, which the
// hosts and the picture writer share: both ends reached, the steps between
// rounded down, red taken from the low byte.
TEST(Palette, SixBitComponentsSpreadOverEightBits) {
  struct Case {
    std::uint32_t six;
    int eight;
  };
  // The values follow six * 255 / 63 rounded down: 1 gives 4 and 62 gives 250, although 250.95 is
  // nearer to 251. Bits above the sixth are ignored, so 64 + 21 gives the same 85 as 21.
  for (const Case c :
       {Case{0, 0}, Case{1, 4}, Case{21, 85}, Case{42, 170}, Case{62, 250}, Case{63, 255}, Case{64 + 21, 85}}) {
    EXPECT_EQ(eightBitComponent(c.six), c.eight) << "from " << c.six;
  }
  EXPECT_EQ(rgb8Of(paletteValue(63, 21, 0)), (Rgb8{255, 85, 0}));
  // Entry 1 has only blue, 42, which becomes 170 in the last component; red and blue swapped would
  // put it in the first.
  EXPECT_EQ(rgb8Of(Canvas::defaultPaletteEntry(1)), (Rgb8{0, 0, 170})) << "the default palette's blue";
}

}  // namespace
}  // namespace zwirbelix::test
