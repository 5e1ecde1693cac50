/*
 * Pins the clickable areas of the board to the pixel, probing the last point inside and the first
 * one outside. The fixture draws the real board, and the colour and check button tests query the
 * layout that drawing returns; the give-up area is asked for without a layout.
 */
#include "game/board_input.h"

#include <gtest/gtest.h>

#include "game/game.h"
#include "presentation/board.h"
#include "presentation/pictures.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

struct HitAreas : ::testing::Test, HeadlessGame {
  void SetUp() override {
    // The pictures must be loaded first, since drawBoard draws with them.
    game.pictures = loadGameGraphics(game.canvas);
    game.layout = drawBoard(game.canvas, game.pictures);
  }
};

TEST_F(HitAreas, ColourButtonsAreTheirPegsWidthWithGapsBetween) {
  for (int i = 1; i <= 7; ++i) {
    // Both edges belong to the button: button 1 covers x 150 to 178, button 2 starts at 190, and
    // the 11 columns from 179 to 189 answer 0.
    const int left = 110 + 40 * i, right = 138 + 40 * i;
    for (int y : {96, 112, 128}) {
      EXPECT_EQ(colourButtonAt(game.layout, left, y), i);
      EXPECT_EQ(colourButtonAt(game.layout, right, y), i);
    }
    EXPECT_EQ(colourButtonAt(game.layout, left, 95), 0);
    EXPECT_EQ(colourButtonAt(game.layout, right, 129), 0);
    if (i < 7) {
      for (int x = right + 1; x <= right + 11; ++x) EXPECT_EQ(colourButtonAt(game.layout, x, 100), 0) << x;
    }
  }
  EXPECT_EQ(colourButtonAt(game.layout, 149, 100), 0);
  EXPECT_EQ(colourButtonAt(game.layout, 419, 100), 0);
}

TEST_F(HitAreas, CheckButtonOfEachRowAndTheDoor) {
  // Rows count upwards from the bottom of the screen: row 7 has its top at 197, row 1 at 401.
  for (int r = 1; r <= 7; ++r) {
    // From two above to eighteen below the button's stored point, as the hover
    // colouring counts it too: two rows more than the frame below.
    const int top = 197 + 34 * (7 - r), bottom = 217 + 34 * (7 - r);
    EXPECT_TRUE(inCheckButton(game.layout, r, 310, top));
    EXPECT_TRUE(inCheckButton(game.layout, r, 330, bottom));
    EXPECT_FALSE(inCheckButton(game.layout, r, 309, top));
    EXPECT_FALSE(inCheckButton(game.layout, r, 331, bottom));
    EXPECT_FALSE(inCheckButton(game.layout, r, 320, top - 1));
    EXPECT_FALSE(inCheckButton(game.layout, r, 320, bottom + 1));
    if (r < 7) {
      EXPECT_FALSE(inCheckButton(game.layout, r + 1, 320, top));
    }
  }
  EXPECT_TRUE(inGiveUpButton(480, 100));
  EXPECT_TRUE(inGiveUpButton(506, 145));
  EXPECT_FALSE(inGiveUpButton(479, 120));
  EXPECT_FALSE(inGiveUpButton(507, 120));
  EXPECT_FALSE(inGiveUpButton(490, 99));
  EXPECT_FALSE(inGiveUpButton(490, 146));
}

}  // namespace
}  // namespace zwirbelix::test
