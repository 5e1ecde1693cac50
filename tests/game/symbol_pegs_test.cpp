// Pegs with symbols in a whole game: every peg the game draws carries its
// symbol, the colour squares are hollow, and switching the mode redraws the
// board between moves as if the game had begun in it.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "presentation/board_layout.h"
#include "presentation/colours.h"
#include "presentation/peg_symbols.h"
#include "support/headless_game.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Row = std::array<int, 4>;
constexpr int kCarrierY = 145;

Image symbolPeg(int colour) { return pegImage(colour, true); }

// The peg's middle 21 x 21 lies over black wherever the game puts a peg, so
// the exclusive-or shows it there as it is.
bool showsPeg(const Canvas& canvas, int x, int y, const Image& peg) {
  for (int j = 4; j <= 24; ++j)
    for (int i = 4; i <= 24; ++i)
      if (canvas.getPixel(x + i, y + j) != peg.at(i, j)) return false;
  return true;
}

// Every pixel but the time bar's, which the clock reddens on its own time.
bool sameBoard(const Canvas& a, const Canvas& b) {
  for (int y = 0; y < Canvas::kHeight; ++y)
    for (int x = 0; x < Canvas::kWidth; ++x) {
      if (x >= kTimeBarLeft && x <= kTimeBarRight && y >= kTimeBarTop && y <= kTimeBarBottom) continue;
      if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
    }
  return true;
}

Scenario& intoGame(Scenario& play, bool symbols) {
  play.startAt("14:00:00");
  play.machine().display.pegSymbols = symbols;
  return play.pressKey(" ").untilInputLoop();
}

Row codeOf(Scenario& play) {
  const GameState& s = play.state();
  return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
}

// Three colours of the code, one of them in its place, and one not in it.
Row threeAndOne(const Row& code) {
  int other = 1;
  while (other == code[0] || other == code[1] || other == code[2] || other == code[3]) ++other;
  return {code[1], code[0], code[2], other};
}

// The 4 x 4 inside of a square, lit where it shows its colour.
std::array<bool, 16> squareInside(const Canvas& canvas, const FeedbackSpot& spot, int colour) {
  std::array<bool, 16> lit{};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      lit[static_cast<std::size_t>(4 * j + i)] = canvas.getPixel(spot.x + i, spot.y + j) == colour;
  return lit;
}

TEST(SymbolPegs, EveryPegTheGameDrawsCarriesItsSymbol) {
  Scenario play;
  play.startAt("14:00:00");
  play.machine().display.pegSymbols = true;
  // Already while the greeting plays, before the board takes a move.
  play.pressKey(" ").runUntil([&] { return !play.clipsSince(0).empty(); });
  ASSERT_EQ(play.where(), Where::Elsewhere);
  const BoardLayout& layout = play.game().layout;
  for (int colour = 1; colour <= 7; ++colour) {
    const ColourButton& button = layout.colourButtons(colour);
    EXPECT_TRUE(showsPeg(play.canvas(), button.x, button.y, symbolPeg(colour))) << "tray " << colour;
  }
  play.untilInputLoop();
  play.place(5, 2);
  play.pickColour(3).carryTo(2);
  EXPECT_TRUE(showsPeg(play.canvas(), layout.board(7, 2).x, kCarrierY, symbolPeg(3))) << "carried";
  // It falls through rows 7 to 2 and waits in row 2 while the peg it lands on bursts.
  std::set<int> fallenThrough;
  play.watchEveryIdle([&] {
    for (int row = 2; row <= 7; ++row) {
      const Hole& hole = layout.board(row, 2);
      if (showsPeg(play.canvas(), hole.x, hole.y, symbolPeg(3))) fallenThrough.insert(row);
    }
  });
  play.drop();
  play.watchEveryIdle({});
  EXPECT_EQ(fallenThrough, (std::set<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(showsPeg(play.canvas(), layout.board(1, 2).x, layout.board(1, 2).y, symbolPeg(3))) << "landed";

  const Row code = codeOf(play);
  play.pressKey("\x1b").runUntil([&] { return play.codeShown(); });
  for (int i = 1; i <= 4; ++i) {
    const Hole& top = layout.board(7, i);
    EXPECT_TRUE(
        showsPeg(play.canvas(), top.x, top.y - kLiftAboveTopRow, symbolPeg(code[static_cast<std::size_t>(i - 1)])))
        << "revealed " << i;
  }
}

TEST(SymbolPegs, ColourSquaresAreHollowAndPlaceSquaresFilled) {
  std::array<Scenario, 2> plays;  // plain, symbols
  for (bool symbols : {false, true}) {
    Scenario& play = plays[symbols];
    intoGame(play, symbols);
    play.fillRow(threeAndOne(codeOf(play))).submitRow();
    EXPECT_EQ(play.feedback(1), (Scenario::Feedback{3, 1})) << symbols;
  }
  constexpr std::array<bool, 16> kFilled = {true, true, true, true, true, true, true, true,
                                            true, true, true, true, true, true, true, true};
  constexpr std::array<bool, 16> kHollow = {true, true,  true,  true, true, false, false, true,
                                            true, false, false, true, true, true,  true,  true};
  constexpr std::array<bool, 16> kUnlit{};
  for (bool symbols : {false, true}) {
    Scenario& play = plays[symbols];
    const BoardLayout& layout = play.game().layout;
    const Canvas& canvas = play.canvas();
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(squareInside(canvas, layout.colourFeedback(1, k), kLightRed), symbols ? kHollow : kFilled) << k;
    EXPECT_EQ(squareInside(canvas, layout.positionFeedback(1, 1), kLightGreen), kFilled) << symbols;
    EXPECT_EQ(squareInside(canvas, layout.colourFeedback(1, 4), kLightRed), kUnlit) << "unlit";
  }
}

TEST(SymbolPegs, ASwitchRedrawsTheBoardBetweenMovesAsIfTheGameHadBegunSo) {
  std::array<Scenario, 3> plays;  // plain throughout, symbols throughout, switched
  Scenario& plain = plays[0];
  Scenario& symbols = plays[1];
  Scenario& switched = plays[2];
  for (std::size_t n = 0; n < plays.size(); ++n) {
    Scenario& play = plays[n];
    intoGame(play, n == 1);
    play.fillRow(threeAndOne(codeOf(play))).submitRow();
    play.place(7, 1);
  }
  ASSERT_FALSE(sameBoard(plain.canvas(), symbols.canvas()));
  ASSERT_TRUE(sameBoard(plain.canvas(), switched.canvas()));

  switched.machine().display.pegSymbols = true;
  switched.runUntil([&] { return switched.where() == Where::Input && switched.game().pictures.pegSymbols; });
  EXPECT_TRUE(sameBoard(switched.canvas(), symbols.canvas())) << "switched on";

  // A peg in flight keeps its picture: the switch waits for it to land.
  for (Scenario& play : plays) play.pickColour(4).carryTo(2);
  switched.machine().display.pegSymbols = false;
  switched.runFor(1);
  ASSERT_EQ(switched.where(), Where::Carrier);
  EXPECT_TRUE(switched.game().pictures.pegSymbols);
  EXPECT_TRUE(sameBoard(switched.canvas(), symbols.canvas())) << "while carried";
  for (Scenario& play : plays) play.drop();
  switched.runUntil([&] { return switched.where() == Where::Input && !switched.game().pictures.pegSymbols; });
  EXPECT_TRUE(sameBoard(switched.canvas(), plain.canvas())) << "switched off";
}

TEST(SymbolPegs, AChangeOnceTheGameIsOverHoldsFromTheNextGame) {
  Scenario play;
  intoGame(play, false);
  const Row code = codeOf(play);
  play.pressKey("\x1b").untilClockOff();
  play.machine().display.pegSymbols = true;
  play.runUntil([&] { return play.codeShown(); });
  EXPECT_FALSE(play.game().pictures.pegSymbols);
  const Hole& top = play.game().layout.board(7, 1);
  EXPECT_TRUE(showsPeg(play.canvas(), top.x, top.y - kLiftAboveTopRow, pegImage(code[0], false)));
  play.pressKey("x").pressKey("x").pressKey("y");
  play.runUntil([&] { return play.games() == 2; });
  play.pressKey(" ").untilInputLoop();
  const ColourButton& button = play.game().layout.colourButtons(1);
  EXPECT_TRUE(showsPeg(play.canvas(), button.x, button.y, symbolPeg(1)));
}

}  // namespace
}  // namespace zwirbelix::test
