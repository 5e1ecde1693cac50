/*
 * Covers the rules behind a game: the random numbers, the drawing of the secret code, the check
 * that a row may be submitted, and the scoring. Codes depend on the clock reading, so the tests
 * steer them by idling the host or leaving it still. Rows are written straight into the layout,
 * and scoring is judged both by the returned counts and by the pixels it paints on the real board.
 */
#include "game/rules.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/clock.h"
#include "platform/random.h"
#include "presentation/board.h"
#include "presentation/board_layout.h"
#include "presentation/pictures.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

constexpr std::uint64_t kTickMicros = 54'926;  // a little more than one clock tick

struct RulesFixture : ::testing::Test, HeadlessGame {
  GameState& s = game.state;

  // Also makes the row current, so after several calls the last one decides which row is judged.
  // Holes count from 1, the array from 0.
  void setRow(int row, std::array<int, 4> colours) {
    s.currentRow = static_cast<std::int16_t>(row);
    for (int k = 1; k <= 4; ++k) game.layout.board(row, k).colour = static_cast<PegColour>(colours[k - 1]);
  }
};

TEST(RandomTest, EvenlySpreadOverTheUnitInterval) {
  Random random;
  random.seed(50'400.0f);
  std::array<int, 10> buckets{};
  constexpr int kDraws = 100'000;
  for (int i = 0; i < kDraws; ++i) {
    const double u = random.next();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    ++buckets[static_cast<std::size_t>(u * 10)];
  }
  // Each tenth of the interval should get 10,000 draws, give or take 1,000.
  for (int count : buckets) EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
}

TEST(RandomTest, NeighbouringClockReadingsGiveUnrelatedSequences) {
  Random a, b;
  a.seed(50'400.0f);
  // About one clock tick later; a float near 50,400 has steps of about 0.004, so the two seeds
  // stay distinct.
  b.seed(50'400.055f);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += static_cast<int>(a.next() * 7) == static_cast<int>(b.next() * 7);
  EXPECT_LT(same, 35);  // about 100 / 7 by chance
}

TEST_F(RulesFixture, EverySecretCodeHasFourColoursAndAll840Occur) {
  std::set<std::array<int, 4>> seen;
  for (int start = 0; start < 30'000; ++start) {
    // Moving on by more than a tick gives each draw a new clock reading; without it the same code
    // would come up every time.
    host.idleUntil(machine, host.nowMicros() + kTickMicros);
    s.secretCode = {};
    generateSecretCode(machine, s);
    const std::array<int, 4> code{s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
    for (int c : code) ASSERT_TRUE(c >= 1 && c <= 7) << c;
    ASSERT_EQ(std::set<int>(code.begin(), code.end()).size(), 4u);
    seen.insert(code);
  }
  // 7 * 6 * 5 * 4 = 840 ordered codes; 30,000 draws give each about 35 chances to turn up.
  EXPECT_EQ(seen.size(), 840u);
}

TEST_F(RulesFixture, TheSameClockReadingDrawsTheSameCode) {
  generateSecretCode(machine, s);
  const auto first = s.secretCode;
  // Cleared so that the comparison can't pass on what the first draw left behind. The host does
  // not idle in between, so the clock reading is the same.
  s.secretCode = {};
  generateSecretCode(machine, s);
  EXPECT_EQ(s.secretCode, first);
}

TEST_F(RulesFixture, ValidateRowNeedsFourDifferentColours) {
  struct Case {
    std::array<int, 4> row;
    int invalid;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, 0}, {{7, 5, 3, 1}, 0}, {{0, 2, 3, 4}, 1}, {{1, 2, 3, 0}, 1}, {{0, 0, 0, 0}, 1},
      {{1, 1, 3, 4}, 1}, {{1, 2, 3, 1}, 1}, {{2, 5, 6, 6}, 1}, {{4, 4, 4, 4}, 1},
  };
  // The first and the last row of the board. Colour 0 is an empty hole, which makes a row invalid
  // even if the other three differ.
  for (int row : {1, 7}) {
    for (const Case& c : cases) {
      setRow(row, c.row);
      EXPECT_EQ(rowIsValid(game.layout, s.currentRow), c.invalid == 0)
          << "row " << row << ": " << c.row[0] << c.row[1] << c.row[2] << c.row[3];
    }
  }
}

TEST_F(RulesFixture, ValidateRowLooksOnlyAtTheCurrentRow) {
  // Row 2 has a repeated colour and empty holes, but the next call makes row 3 current.
  setRow(2, {1, 1, 0, 0});
  setRow(3, {1, 2, 3, 4});
  EXPECT_TRUE(rowIsValid(game.layout, s.currentRow));
}

// The real board, whose frames bound the feedback squares' fills.
struct ScoreFixture : RulesFixture {
  static constexpr int kRow = 4;
  void SetUp() override {
    game.pictures = loadGameGraphics(game.canvas);
    game.layout = drawBoard(game.canvas, game.pictures);
  }
  // One pixel in from the spot's corner lies inside the frame, where the fill goes.
  int filled(const FeedbackSpot& spot) const { return machine.canvas.getPixel(spot.x + 1, spot.y + 1); }
};

TEST_F(ScoreFixture, CountsColoursAndPlacesAndFillsSquaresFromTheLeft) {
  struct Case {
    std::array<int, 4> row;
    int colours, places;
  };
  // A peg in place counts in both numbers: {1, 3, 2, 7} against 1 2 3 4 has the colours 1, 3 and 2
  // right and only the 1 in place, so 3 and 1.
  const Case cases[] = {
      {{5, 6, 7, 5}, 0, 0},  // nothing right (only a repeated colour makes that possible)
      {{2, 3, 4, 1}, 4, 0},  // all colours, none in place
      {{1, 2, 3, 4}, 4, 4},  // the code
      {{1, 3, 2, 7}, 3, 1},  // three colours, one in place
      {{6, 7, 5, 4}, 1, 1},  // only the last hole
      {{4, 6, 7, 5}, 1, 0}, {{6, 2, 5, 1}, 2, 1},
  };
  s.secretCode = {{1, 2, 3, 4}};
  for (const Case& c : cases) {
    // Redrawn for each case to remove the squares filled by the one before; the snapshot must come
    // after this and before scoring.
    game.layout = drawBoard(game.canvas, game.pictures);
    const Canvas before = machine.canvas;
    setRow(kRow, c.row);
    const RowScore score = scoreRow(machine.canvas, game.layout, s.secretCode, s.currentRow);
    EXPECT_EQ(score.colours, c.colours);
    EXPECT_EQ(score.places, c.places);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(filled(game.layout.colourFeedback(kRow, k)), k <= c.colours ? 12 : 0) << "colour square " << k;
      EXPECT_EQ(filled(game.layout.positionFeedback(kRow, k)), k <= c.places ? 10 : 0) << "place square " << k;
    }
    // Nothing but the squares' 4 x 4 interiors changes.
    int changed = 0;
    for (int y = 0; y < Canvas::kHeight; ++y)
      for (int x = 0; x < Canvas::kWidth; ++x) changed += before.getPixel(x, y) != machine.canvas.getPixel(x, y);
    // With 3 colours and 1 place, 4 squares of 16 pixels make 64 changed pixels; a fill spilling
    // over a frame would raise the count.
    EXPECT_EQ(changed, 16 * (c.colours + c.places));
  }
}

}  // namespace
}  // namespace zwirbelix::test
