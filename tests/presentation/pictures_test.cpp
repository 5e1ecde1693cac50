/*
 * Pins the built-in pictures down at two levels: the packed word format they are stored in, and
 * the palette index of each pixel once decoded. The format tests come first, and every later test
 * decodes blocks too, so a decoding failure can also show up as wrong pegs, stands or doors. The
 * shape tests compare decoded pixels with spans and rules written out by hand, except that the
 * right stand is held against the left. The peg test also draws on a headless canvas, and the last
 * test checks that loading leaves the same images and the right palette in the game.
 */
#include "presentation/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <utility>

#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

// Words 0 and 1 are width and height; the rest are bytes packed low byte first. Each row stores
// its plane 0 bytes, then those of planes 1, 2 and 3. Plane n supplies bit n of the palette index,
// and bit 7 of a byte is its leftmost pixel.
TEST(PictureBlock, DecodesPlanesRowsAndBitOrder) {
  struct Case {
    PictureBlock block;
    std::vector<std::uint8_t> pixels;
  };
  // In the first case the two words 0x60A0 give row 0 the plane bytes A0, 60, A0, 60. Their top
  // bits are 1, 0, 1, 0, which is 1 + 4 = 5; the next bits are 0, 1, 0, 1, which is 2 + 8 = 10;
  // the third bits are all set, giving 15.
  const std::array<Case, 2> cases = {{
      // 3 x 2: row 0 holds 5, 10, 15 and row 1 holds 0, 8, 1; one byte per plane.
      {{3, 2, 0x60A0, 0x60A0, 0x0020, 0x4000}, {5, 10, 15, 0, 8, 1}},
      // 9 x 1: pixel 8 is bit 7 of each plane's second byte; only planes 0 and 1 set.
      {{9, 1, 0x8000, 0x8000, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 3}},
  }};
  for (const Case& c : cases) {
    const Image image = decodePictureBlock(c.block);
    EXPECT_EQ(image.width, c.block[0]);
    EXPECT_EQ(image.height, c.block[1]);
    EXPECT_EQ(image.pixels, c.pixels);
  }
}

TEST(PictureBlock, EncodingRoundTripsEveryWidth) {
  std::mt19937 random(7);
  // A row takes (width + 7) / 8 bytes per plane, so 7, 8 and 9 straddle the step from one byte to
  // two. The widths 16, 29 and 60 are those of the tick, the pegs and the stands.
  for (int width : {1, 7, 8, 9, 16, 29, 60}) {
    Image image;
    image.width = width;
    image.height = 5;
    for (int n = 0; n < width * 5; ++n) image.pixels.push_back(static_cast<std::uint8_t>(random() % 16));
    const PictureBlock block = encodePictureBlock(image, 400);
    ASSERT_EQ(block.size(), 400u);
    // Five rows of four planes, then the slot's unused words.
    const auto used = static_cast<long>(2 + 10 * ((width + 7) / 8));
    // Five rows of four planes are 20 bytes, or 10 words, for each byte of plane width: width 9
    // uses 2 + 10 * 2 = 22 of the 400 words. The size is asserted beforehand because begin() +
    // used must not pass the end.
    EXPECT_TRUE(std::all_of(block.begin() + used, block.end(), [](auto w) { return w == 0; })) << "width " << width;
    EXPECT_EQ(decodePictureBlock(block), image) << "width " << width;
  }
}

TEST(PictureBlock, IgnoresTheBitsBeyondTheWidth) {
  // A 29-pixel row leaves the three low bits of each plane's last byte over;
  // that byte is the high half of every second word.
  PictureBlock block = pegBlock(4);
  const Image clean = decodePictureBlock(block);
  // A plane's row is 4 bytes, or 2 words, after the 2 header words, so the last bytes lie in words
  // 3, 5, 7 and so on up to 233. Pixels 24 to 28 occupy bits 7 to 3 there, and 0x0700 sets the
  // three bits below them.
  for (std::size_t word = 3; word < 2 + 29 * 8; word += 2) block[word] |= 0x0700;
  EXPECT_EQ(decodePictureBlock(block), clean);
}

TEST(PictureBlock, ShortBlockDecodesToNothing) {
  PictureBlock block = pegBlock(1);
  // A peg needs 2 + 29 * 8 = 234 words. One word fewer must yield the empty image, not a peg with
  // a damaged last row; the two inputs after it end before the header is complete.
  block.resize(2 + 29 * 8 - 1);
  EXPECT_EQ(decodePictureBlock(block), Image{});
  EXPECT_EQ(decodePictureBlock({29}), Image{});
  EXPECT_EQ(decodePictureBlock({}), Image{});
}

TEST(PictureBlock, BuiltInPicturesFitTheirSlots) {
  const std::array<std::pair<PictureBlock, std::size_t>, 5> blocks = {{
      {pegBlock(7), kPegSlotWords},
      {tickBlock(), kTickSlotWords},
      {leftStandBlock(), kStandSlotWords},
      {rightStandBlock(), kStandSlotWords},
      {exitDoorBlock(), kDoorSlotWords},
  }};
  for (const auto& [block, slot] : blocks) {
    EXPECT_EQ(block.size(), slot);
    // Four planes of one byte each make two words, hence the factor 2: the 26 x 45 door uses 2 + 2
    // * 45 * 4 = 362 words. The words from there to the end of the slot must be zero.
    const std::size_t used = 2 + 2u * block[1] * ((block[0] + 7u) / 8u);
    EXPECT_LE(used, slot);
    EXPECT_TRUE(std::all_of(block.begin() + static_cast<long>(used), block.end(), [](auto w) { return w == 0; }));
  }
}

// The peg template as listed: per row 0..14, spans of W (15), G (8) and C (the peg's colour).
struct Span {
  char kind;
  int first, last;
};
std::vector<Span> templateRow(int row) {
  if (row == 0) return {{'W', 11, 17}};
  if (row == 1) return {{'W', 8, 10}, {'G', 11, 17}, {'W', 18, 20}};
  if (row == 2) return {{'W', 7, 7}, {'G', 8, 10}, {'C', 11, 17}, {'G', 18, 20}, {'W', 21, 21}};
  if (row == 3) return {{'W', 5, 6}, {'G', 7, 7}, {'C', 8, 20}, {'G', 21, 21}, {'W', 22, 23}};
  if (row == 4) return {{'W', 4, 4}, {'G', 5, 6}, {'C', 7, 21}, {'G', 22, 23}, {'W', 24, 24}};
  if (row <= 6) return {{'W', 3, 3}, {'G', 4, 4}, {'C', 5, 23}, {'G', 24, 24}, {'W', 25, 25}};
  if (row == 7) return {{'W', 2, 2}, {'G', 3, 3}, {'C', 4, 24}, {'G', 25, 25}, {'W', 26, 26}};
  if (row <= 10) return {{'W', 1, 1}, {'G', 2, 2}, {'C', 3, 25}, {'G', 26, 26}, {'W', 27, 27}};
  return {{'W', 0, 0}, {'G', 1, 1}, {'C', 2, 26}, {'G', 27, 27}, {'W', 28, 28}};
}

// Only rows 0 to 14 are listed; the lower half mirrors them, so row 15 reads row 13 and row 28
// reads row 0. The spans of a row adjoin, so a column that none covers lies outside the peg and is
// 0.
int templateIndex(int i, int j, int body) {
  for (const Span& s : templateRow(j < 15 ? j : 28 - j))
    if (i >= s.first && i <= s.last) return s.kind == 'W' ? 15 : s.kind == 'G' ? 8 : body;
  return 0;
}

TEST(Pegs, BlitOnBlackShowsTheTemplateAndASecondBlitRemovesIt) {
  // Indexed by peg colour 1 to 7; entry 0 is only a filler.
  const std::array<int, 8> body = {0, 4, 2, 6, 14, 5, 11, 12};
  HeadlessGame headless;
  Canvas& c = headless.game.canvas;
  constexpr int px = 200, py = 100;
  for (int colour = 1; colour <= 7; ++colour) {
    const Image peg = decodePictureBlock(pegBlock(colour));
    ASSERT_EQ(peg.width, 29);
    ASSERT_EQ(peg.height, 29);
    // The blit is an exclusive-or, so on an all-zero canvas it shows the peg's own indices, and
    // repeating it below cancels every pixel back to 0.
    c.xorBlit(px, py, peg);
    int wrong = 0;
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        const bool inside = x >= px && x < px + 29 && y >= py && y < py + 29;
        const int expected = inside ? templateIndex(x - px, y - py, body[static_cast<std::size_t>(colour)]) : 0;
        // The counter advances only on a mismatch, which limits the messages to three per colour
        // when a whole peg is wrong.
        if (c.getPixel(x, y) != expected && wrong++ < 3)
          ADD_FAILURE() << "colour " << colour << " at (" << x - px << ", " << y - py << ")";
      }
    }
    c.xorBlit(px, py, peg);
    EXPECT_EQ(c.captureImage(0, 0, 639, 479), Canvas().captureImage(0, 0, 639, 479)) << "colour " << colour;
    EXPECT_EQ(pegBodyIndex(colour), body[static_cast<std::size_t>(colour)]);
  }
}

TEST(Tick, HoldsIndexFourAtTheListedColumns) {
  // clang-format off
  const std::array<std::vector<std::pair<int, int>>, 15> rows = {{
      {{14, 14}}, {{13, 15}}, {{12, 15}}, {{11, 14}}, {{10, 13}}, {{9, 12}}, {{8, 11}}, {{0, 1}, {7, 10}},
      {{0, 1}, {6, 9}}, {{0, 2}, {5, 8}}, {{0, 2}, {4, 7}}, {{1, 6}}, {{1, 5}}, {{2, 4}}, {{2, 3}},
  }};
  // clang-format on
  const Image tick = decodePictureBlock(tickBlock());
  ASSERT_EQ(tick.width, 16);
  ASSERT_EQ(tick.height, 15);
  for (int j = 0; j < 15; ++j) {
    for (int i = 0; i < 16; ++i) {
      bool on = false;
      // Rows 7 to 10 have two spans, so a hit in either one counts.
      for (auto [first, last] : rows[static_cast<std::size_t>(j)]) on = on || (i >= first && i <= last);
      EXPECT_EQ(tick.at(i, j), on ? 4 : 0) << "(" << i << ", " << j << ")";
    }
  }
}

TEST(Stands, RightStandIsTheExactMirrorOfTheLeft) {
  const Image left = decodePictureBlock(leftStandBlock());
  const Image right = decodePictureBlock(rightStandBlock());
  ASSERT_EQ(left.width, 60);
  ASSERT_EQ(left.height, 110);
  ASSERT_EQ(right.width, 60);
  ASSERT_EQ(right.height, 110);
  for (int j = 0; j < 110; ++j)
    for (int i = 0; i < 60; ++i) ASSERT_EQ(right.at(i, j), left.at(59 - i, j)) << "(" << i << ", " << j << ")";
}

TEST(Stands, LeftStandFollowsItsOutline) {
  const Image s = decodePictureBlock(leftStandBlock());
  ASSERT_EQ(s.width, 60);
  ASSERT_EQ(s.height, 110);
  // Column of the leftmost non-zero pixel in a row, or -1 if the row is empty; the next helper
  // does the same from the right.
  const auto first = [&](int j) {
    for (int i = 0; i < 60; ++i)
      if (s.at(i, j) != 0) return i;
    return -1;
  };
  const auto last = [&](int j) {
    for (int i = 59; i >= 0; --i)
      if (s.at(i, j) != 0) return i;
    return -1;
  };
  const auto row = [&](int j, int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(s.at(i, j));
    return out;
  };

  EXPECT_EQ(first(0), 46);
  EXPECT_EQ(last(0), 51);
  EXPECT_EQ(row(0, 46, 51), std::vector<int>(6, 2));

  // The outer edge: one column to the left every one to six rows.
  int held = 1;
  // The count of rows at the current column starts at 1 for row 0. A step left ends the run, which
  // is checked and restarted at 1 for the new column.
  for (int j = 1; j <= 99; ++j) {
    const int step = first(j - 1) - first(j);
    ASSERT_TRUE(step == 0 || step == 1) << "row " << j;
    if (step == 0) ++held;
    if (step == 1) {
      EXPECT_LE(held, 6) << "row " << j;
      held = 1;
    }
  }
  EXPECT_EQ(first(77), 24);
  EXPECT_EQ(first(78), 23);
  for (int j = 99; j <= 106; ++j) EXPECT_EQ(first(j), 12) << "row " << j;

  // The right outline: straight, in at the ankle, the toe, then back one column a row.
  for (int j = 4; j <= 71; ++j) EXPECT_EQ(last(j), 54) << "row " << j;
  EXPECT_EQ(last(74), 51);
  EXPECT_EQ(last(75), 51);
  for (int j : {72, 73, 76, 77}) {
    EXPECT_GT(last(j), 51) << "row " << j;
    EXPECT_LT(last(j), 54) << "row " << j;
  }
  EXPECT_EQ(row(78, 54, 59), std::vector<int>(6, 2));
  EXPECT_EQ(last(78), 59);
  EXPECT_LT(last(79), 59);
  for (int j = 80; j <= 108; ++j) EXPECT_EQ(last(j), last(j - 1) - 1) << "row " << j;

  // Bands along the outer edge, the body, the right edge: every pixel between the outlines.
  for (int j = 1; j <= 108; ++j) {
    const int l = first(j);
    // Row 78 carries the toe, whose columns 54 to 59 are all 2. Stopping at 54 lets the band rule
    // treat its first column as the right edge.
    const int r = j == 78 ? 54 : last(j);
    for (int i = l; i <= r; ++i) {
      const int d = i - l;
      // The edge cases are tested first, so they win where bands overlap. Row 78 runs from 23 to
      // 54: 23 is 2, 24 to 29 are 9, 30 is 1, 31 is 9, 32 to 52 are 8, 53 is 9 and 54 is 2.
      int expected = 8;
      if (d == 0 || i == r)
        expected = 2;
      else if (i == r - 1)
        expected = 9;
      else if (d <= 6)
        expected = 9;
      else if (d == 7)
        expected = 1;
      else if (d == 8)
        expected = 9;
      ASSERT_EQ(s.at(i, j), expected) << "(" << i << ", " << j << ")";
    }
  }

  std::vector<int> sole(60, 0);
  std::fill(sole.begin() + 15, sole.begin() + 23, 2);
  std::fill(sole.begin() + 23, sole.begin() + 28, 1);
  EXPECT_EQ(row(109, 0, 59), sole);
}

TEST(ExitDoor, FrameLeafOpeningLetteringAndHandle) {
  const Image d = decodePictureBlock(exitDoorBlock());
  ASSERT_EQ(d.width, 26);
  ASSERT_EQ(d.height, 45);
  const auto isLeaf = [](int v) { return v == 5 || v == 14 || v == 15; };
  for (int j = 0; j < 45; ++j) {
    // The leaf's top edge slopes down from the hinge side: row 2 spans columns 2 to 3, row 9
    // reaches 17, and from row 10 it stays at 18. Below row 36 the left end moves in two columns a
    // row, from 4 in row 37 to 18 in row 44, where one pixel remains.
    const int leafFirst = j <= 36 ? 2 : 4 + 2 * (j - 37);
    const int leafLast = j <= 36 ? std::min(2 * j - 1, 18) : 18;
    for (int i = 0; i < 26; ++i) {
      const int v = d.at(i, j);
      const bool frame = (j == 0 && i >= 1 && i <= 24) || j == 1 || (j >= 1 && j <= 36 && (i <= 1 || i >= 23));
      if (frame)
        EXPECT_EQ(v, 7) << "frame (" << i << ", " << j << ")";
      else if (j >= 2 && i >= leafFirst && i <= leafLast)
        EXPECT_TRUE(isLeaf(v)) << "leaf (" << i << ", " << j << ")";
      else if (j >= 2 && j <= 36 && i <= 22)
        EXPECT_EQ(v, 8) << "opening (" << i << ", " << j << ")";
      else
        EXPECT_EQ(v, 0) << "outside (" << i << ", " << j << ")";
    }
  }

  std::set<std::pair<int, int>> handle;
  // The starting bounds lie outside the picture, so the first lettering pixel replaces them all.
  int left = 26, right = -1, top = 45, bottom = -1;
  std::vector<int> columnTop(26, -1);
  for (int j = 0; j < 45; ++j) {
    for (int i = 0; i < 26; ++i) {
      if (d.at(i, j) == 15) handle.insert({i, j});
      if (d.at(i, j) != 14) continue;
      left = std::min(left, i), right = std::max(right, i);
      top = std::min(top, j), bottom = std::max(bottom, j);
      // Rows are scanned downwards, so the first hit in a column is its topmost pixel; -1 marks a
      // column without lettering.
      if (columnTop[static_cast<std::size_t>(i)] < 0) columnTop[static_cast<std::size_t>(i)] = j;
    }
  }
  EXPECT_EQ(handle, (std::set<std::pair<int, int>>{{13, 23}, {14, 24}, {15, 25}, {16, 25}}));
  EXPECT_EQ(d.at(3, 8), 14);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 15);
  EXPECT_EQ(top, 8);
  EXPECT_EQ(bottom, 20);
  // Four letters, separated by empty columns, each starting lower than the one before.
  std::vector<int> letterTops;
  for (int i = left; i <= right; ++i) {
    const int t = columnTop[static_cast<std::size_t>(i)];
    if (t < 0) continue;
    // An empty column to the left means a new letter begins. With the lettering starting at column
    // 3, this holds for the first column visited, so an entry exists before back() is used.
    if (columnTop[static_cast<std::size_t>(i - 1)] < 0) letterTops.push_back(t);
    letterTops.back() = std::min(letterTops.back(), t);
  }
  ASSERT_EQ(letterTops.size(), 4u);
  for (std::size_t n = 1; n < letterTops.size(); ++n) EXPECT_GT(letterTops[n], letterTops[n - 1]);
}

TEST(GameGraphics, SetsTheGamePaletteAndThePictures) {
  HeadlessGame headless;
  Game& g = headless.game;
  g.pictures = loadGameGraphics(g.canvas);
  const std::array<std::pair<int, PaletteValue>, 4> changed = {
      {{3, 4128768}, {6, 4128768}, {8, 4132623}, {9, 4135183}}};
  // Entries outside the list must keep the canvas default, so an unintended palette change fails
  // as well.
  for (int i = 0; i < 16; ++i) {
    PaletteValue expected = Canvas::defaultPaletteEntry(i);
    for (auto [index, value] : changed)
      if (index == i) expected = value;
    EXPECT_EQ(g.canvas.paletteEntry(i), expected) << "entry " << i;
  }
  for (std::size_t colour = 1; colour <= 7; ++colour) {
    EXPECT_EQ(g.pictures.pegImages(colour), decodePictureBlock(pegBlock(static_cast<int>(colour))));
  }
  EXPECT_EQ(g.pictures.tickImage, decodePictureBlock(tickBlock()));
  EXPECT_EQ(g.pictures.leftStandImage, decodePictureBlock(leftStandBlock()));
  EXPECT_EQ(g.pictures.rightStandImage, decodePictureBlock(rightStandBlock()));
  EXPECT_EQ(g.pictures.exitDoorImage, decodePictureBlock(exitDoorBlock()));
}

}  // namespace
}  // namespace zwirbelix::test
