/*
 * Draws the main board on a headless game's canvas and checks both what drawing leaves behind: the
 * table of positions used later for pegs and fills, and the pixels themselves. The fixture resets
 * the canvas, loads the pictures and draws the board anew for each of its tests, keeping the
 * returned layout in the game. Some tests compare stored positions with formulas, others read
 * pixels at those positions, and one fills from them. The best-score entry is drawn on top by a
 * separate call, after which the whole screen is compared with a stored picture.
 */
#include "presentation/board.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/main_screen.h"
#include "presentation/board_layout.h"
#include "presentation/pictures.h"
#include "support/golden.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

// Turns a position into a pair, so that x and y are compared in one check and both are shown when
// it fails.
std::pair<int, int> at(const auto& p) { return {p.x, p.y}; }

class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    g.canvas.resetCanvas();
    g.pictures = loadGameGraphics(g.canvas);
    // The board is drawn from the loaded pictures, so they have to come first.
    g.layout = drawBoard(g.canvas, g.pictures);
  }
  HeadlessGame headless;
  Game& g = headless.game;
  Canvas& c = g.canvas;
  // Bound before SetUp runs, yet it shows the drawn layout, because the result is assigned into
  // the same object. The three references depend on headless being declared before them.
  const BoardLayout& s = g.layout;
};

TEST_F(Board, FillsTheGeometryTables) {
  for (int r = 1; r <= 7; ++r) {
    const auto row = static_cast<std::size_t>(r);
    for (int k = 1; k <= 4; ++k) {
      const auto spot = static_cast<std::size_t>(k);
      const Hole& h = s.board(row, spot);
      // Rows count from the bottom: row 1 lies at y 396, and row 7 at 396 - 204 = 192.
      EXPECT_EQ(at(h), std::pair(162 + 34 * (k - 1), 396 - 34 * (r - 1)));
      EXPECT_EQ(h.colour, 0);
      const FeedbackSpot& p = s.positionFeedback(row, spot);
      EXPECT_EQ(at(p), std::pair(351 + 16 * (k - 1), 198 + 34 * (7 - r)));
      const FeedbackSpot& q = s.colourFeedback(row, spot);
      EXPECT_EQ(at(q), std::pair(351 + 16 * (k - 1), 210 + 34 * (7 - r)));
    }
    EXPECT_EQ(at(s.checkButtons(row)), std::pair(313, 199 + 34 * (7 - r)));
  }
  for (int i = 1; i <= 7; ++i) {
    const ColourButton& b = s.colourButtons(static_cast<std::size_t>(i));
    EXPECT_EQ(at(b), std::pair(110 + 40 * i, 98));
  }
  // A few corners as plain numbers, so that a slip in the formulas above would show up.
  EXPECT_EQ(at(s.board(1, 1)), std::pair(162, 396));
  EXPECT_EQ(at(s.board(7, 4)), std::pair(264, 192));
  EXPECT_EQ(at(s.checkButtons(1)), std::pair(313, 403));
  EXPECT_EQ(at(s.positionFeedback(7, 1)), std::pair(351, 198));
  EXPECT_EQ(at(s.colourFeedback(1, 4)), std::pair(399, 414));
}

TEST_F(Board, HolesAreBlackInsideTwoRims) {
  for (std::size_t r = 1; r <= 7; ++r) {
    for (std::size_t k = 1; k <= 4; ++k) {
      // The stored point is a hole's upper left corner; its centre lies 14 pixels right and down.
      // The two rims are then met 16 and 17 pixels to the right of the centre.
      const int x = s.board(r, k).x + 14, y = s.board(r, k).y + 14;
      EXPECT_EQ(c.getPixel(x, y), 0) << r << "," << k;
      EXPECT_EQ(c.getPixel(x + 16, y), 9) << r << "," << k;
      EXPECT_EQ(c.getPixel(x + 17, y), 3) << r << "," << k;
    }
  }
}

TEST_F(Board, ColourButtonsShowTheirPegs) {
  for (int i = 1; i <= 7; ++i) {
    const ColourButton& b = s.colourButtons(static_cast<std::size_t>(i));
    EXPECT_EQ(c.getPixel(b.x + 14, b.y + 14), pegBodyIndex(i)) << "button " << i;
    // The same pixel without the layout: 110 + 40 i + 14 across and 98 + 14 down.
    EXPECT_EQ(c.getPixel(124 + 40 * i, 112), pegBodyIndex(i)) << "button " << i;
  }
  EXPECT_EQ(c.getPixel(164, 112), 4);
}

// A foot shows its own colours (2 turned to 9) wherever it has a pixel, and
// the board, or black below it, through its empty pixels.
TEST_F(Board, FeetStandOnTheBoardInTheirOwnColours) {
  const auto boardPixel = [](int x, int y) {
    if (x >= 120 && x <= 526 && y >= 88 && y <= 440) return 1;
    // How far a point lies outside the board's rectangle, by its largest overshoot on any side. At
    // x 118, y 200 that is 2, which gives colour 8; beyond ring 5 the screen is black.
    const int ring = std::max({120 - x, x - 526, 88 - y, y - 440});
    constexpr int ringColour[] = {0, 9, 8, 8, 3, 3};
    return ring >= 1 && ring <= 5 ? ringColour[ring] : 0;
  };
  struct Foot {
    const Image& image;
    int x;
  };
  for (const Foot& foot : {Foot{g.pictures.leftStandImage, 90}, Foot{g.pictures.rightStandImage, 497}}) {
    for (int j = 0; j < foot.image.height; ++j) {
      for (int i = 0; i < foot.image.width; ++i) {
        const int own = foot.image.at(i, j);
        const int expected = own == 0 ? boardPixel(foot.x + i, 368 + j) : own == 2 ? 9 : own;
        ASSERT_EQ(c.getPixel(foot.x + i, 368 + j), expected) << "(" << foot.x + i << ", " << 368 + j << ")";
      }
    }
  }
  // Looks at whole strips around both feet, so a pixel of colour 2 left beside a picture is caught
  // too.
  for (int y = 350; y <= 479; ++y) {
    for (int x = 100; x <= 150; ++x) ASSERT_NE(c.getPixel(x, y), 2) << "(" << x << ", " << y << ")";
    for (int x = 495; x <= 550; ++x) ASSERT_NE(c.getPixel(x, y), 2) << "(" << x << ", " << y << ")";
  }
  // The feet really reach below the board.
  EXPECT_NE(c.getPixel(90 + 20, 368 + 100), 0);
  EXPECT_NE(c.getPixel(497 + 39, 368 + 100), 0);
}

TEST_F(Board, ExitDoorMixesWithTheBoard) {
  // The door is combined by exclusive or with the board's colour 1, so a black pixel of the
  // picture shows as 1 and a 5 shows as 4.
  const Image& door = g.pictures.exitDoorImage;
  for (int j = 0; j < door.height; ++j)
    for (int i = 0; i < door.width; ++i) ASSERT_EQ(c.getPixel(480 + i, 100 + j), door.at(i, j) ^ 1) << i << "," << j;
  EXPECT_EQ(c.getPixel(480 + 10, 100 + 30), 4);  // the leaf shows dark red
}

// The points the game refills buttons and squares from lie in black
// interiors that a fill up to the frames' inner line covers exactly.
TEST_F(Board, FillPointsLieInBlackInteriorsOfTheirFrames) {
  struct Interior {
    int x, y;  // the stored point
    int left, top, width, height;
  };
  std::vector<Interior> interiors;
  for (std::size_t r = 1; r <= 7; ++r) {
    // The top line of the row's frames: 197 for row 7 and 401 for row 1.
    const int y0 = 197 + 34 * (7 - static_cast<int>(r));
    interiors.push_back({s.checkButtons(r).x, s.checkButtons(r).y, 311, y0 + 1, 19, 17});
    for (std::size_t k = 1; k <= 4; ++k) {
      const int x0 = 350 + 16 * (static_cast<int>(k) - 1);
      interiors.push_back({s.positionFeedback(r, k).x, s.positionFeedback(r, k).y, x0 + 1, y0 + 1, 4, 4});
      interiors.push_back({s.colourFeedback(r, k).x, s.colourFeedback(r, k).y, x0 + 1, y0 + 13, 4, 4});
    }
  }
  for (const Interior& in : interiors) {
    // Fills a copy, so the untouched board stays available for the comparison and one fill cannot
    // affect the next.
    Canvas filled = c;
    ASSERT_EQ(filled.getPixel(in.x, in.y), 0) << in.x << "," << in.y;
    filled.floodFill(in.x, in.y, 10, 7);
    int changed = 0, left = 640, top = 480;
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        if (filled.getPixel(x, y) == c.getPixel(x, y)) continue;
        ++changed;
        left = std::min(left, x);
        top = std::min(top, y);
      }
    }
    // A fill that leaked through its frame would change more pixels than the interior holds, for
    // example more than 19 * 17 = 323 in a check button. The corner check below shows that the
    // area also lies in the right place.
    EXPECT_EQ(changed, in.width * in.height) << in.x << "," << in.y;
    EXPECT_EQ(std::pair(left, top), std::pair(in.left, in.top)) << in.x << "," << in.y;
  }
}

TEST_F(Board, RightHandBoxes) {
  for (int y = 191; y <= 207; ++y)
    for (int x = 453; x <= 515; ++x) ASSERT_EQ(c.getPixel(x, y), 2) << "time bar " << x << "," << y;
  for (int y0 : {254, 318})
    for (int y = y0 + 1; y <= y0 + 17; ++y)
      for (int x = 453; x <= 515; ++x) ASSERT_EQ(c.getPixel(x, y), 0) << x << "," << y;
  for (int y = 143; y <= 175; ++y)
    for (int x = 155; x <= 299; ++x) ASSERT_EQ(c.getPixel(x, y), 0) << "code box " << x << "," << y;
}

TEST(BestTimeText, SplitsMinutesFromSeconds) {
  // The leading blank stays, and the gap between the numbers becomes the colon. The colon is added
  // even when there are no seconds or no time at all.
  const std::pair<std::string, std::string> cases[] = {
      {" 9 50", " 9 : 50"}, {" 3 07", " 3 : 07"}, {" 1 0", " 1 : 0"}, {" 9", " 9 :"}, {"", " :"},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(bestTimeText(stored), shown) << '"' << stored << '"';
}

TEST_F(Board, BestEntryStandsInItsBoxes) {
  g.scoreTable(1).name = "QUA-PIX";
  g.scoreTable(1).time = " 9 50";
  showBestEntryAndLabels(g.canvas, g.scoreTable);
  // A separate canvas holds just the two texts. Row 17, column 58 starts at x 57 * 8 = 456 and y
  // 16 * 16 = 256, and both texts are seven characters wide.
  Canvas expected;
  expected.printAt(17, 58, "QUA-PIX");
  expected.printAt(21, 58, " 9 : 50");
  EXPECT_TRUE(sameIn(c, expected, 456, 256, 456 + 8 * 7 - 1, 271));
  EXPECT_TRUE(sameIn(c, expected, 456, 320, 456 + 8 * 7 - 1, 335));
  EXPECT_EQ(c.textColour(), 14);
}

TEST_F(Board, GoldenMainScreen) {
  // A fixed entry, so that the picture does not depend on stored scores.
  g.scoreTable(1).name = "QUA-PIX";
  g.scoreTable(1).time = " 9 50";
  showBestEntryAndLabels(g.canvas, g.scoreTable);
  EXPECT_TRUE(matchesGolden(c, "main_screen.png"));
}

}  // namespace
}  // namespace zwirbelix::test
