// Direct moves on the real game: each becomes the pointer's motions and
// clicks, waits for the game to take its last step, and ends where it says.
#include "host/shell/direct_moves.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "scores/score_records.h"
#include "support/files.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Row = std::array<int, 4>;

class DirectMovesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    beforeStart();
    play.startAt("14:00:00").pressKey(" ").untilInputLoop();
    // The host's part: a step at every idle, where the game waits.
    play.watchEveryIdle([this] { moves.step(play.machine().play, play.machine().pc.mouse); });
  }

  // Asks for the moves, one after the other as a player would press them,
  // and runs the game until every one of them is made and the game waits
  // again (or has left the screen, as a win leaves the board).
  void make(const std::vector<DirectMove>& asked) {
    for (const DirectMove& move : asked) {
      ASSERT_TRUE(moves.add(move, play.machine().play)) << static_cast<int>(move.kind) << " " << move.value;
    }
    try {
      play.runUntil(
          [this] {
            return moves.idle() && (play.machine().play.ready || play.machine().play.screen == PlayScreen::other);
          },
          120);
    } catch (...) {
      ADD_FAILURE() << "screen " << static_cast<int>(play.machine().play.screen) << " waiting " << !moves.idle();
      throw;
    }
  }
  void place(int colour, int column) {
    make({{MoveKind::pickColour, colour}, {MoveKind::carryTo, column}, {MoveKind::drop}});
  }
  int hole(int row, int column) { return play.game().layout.board(row, column).colour; }
  Row code() {
    const GameState& s = play.state();
    return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
  }

  virtual void beforeStart() {}

  Scenario play;
  DirectMoves moves;
};

TEST_F(DirectMovesTest, AWholeGameIsWonAndTheNameEnteredByDirectMovesAlone) {
  const Row secret = code();
  // Two wrong rows, the code turned by one and by two places, then the code;
  // the pegs placed from the right so that every carry crosses columns.
  const std::array<Row, 3> rows{Row{secret[1], secret[2], secret[3], secret[0]},
                                Row{secret[2], secret[3], secret[0], secret[1]}, secret};
  for (int r = 1; r <= 3; ++r) {
    const Row& row = rows[r - 1];
    for (int column = 4; column >= 1; --column) {
      place(row[column - 1], column);
      EXPECT_EQ(hole(r, column), row[column - 1]) << "row " << r << " column " << column;
      EXPECT_EQ(play.machine().play.rowColours(column), row[column - 1]) << "what the hosts are told";
    }
    EXPECT_TRUE(play.machine().play.rowFull);
    make({{MoveKind::checkRow}});
    if (r < 3) {
      EXPECT_EQ(play.state().currentRow, r + 1);
      EXPECT_EQ(play.feedback(r), (Scenario::Feedback{4, 0}));
    }
  }
  EXPECT_TRUE(play.state().gameWon);
  play.runUntil([this] { return play.machine().play.screen == PlayScreen::nameEntry && play.machine().play.ready; });
  // "ZX", one back, then "W" and a space and "a" (either case is a letter): "ZW A".
  make({{MoveKind::pickLetter, 'Z'},
        {MoveKind::pickLetter, 'X'},
        {MoveKind::deleteLetter},
        {MoveKind::pickLetter, 'w'},
        {MoveKind::pickLetter, ' '},
        {MoveKind::pickLetter, 'a'}});
  EXPECT_EQ(play.machine().play.nameLength, 4);
  make({{MoveKind::finishName}});
  EXPECT_NE(play.machine().play.screen, PlayScreen::nameEntry);
  play.pressKey("x").pressKey("N");
  EXPECT_EQ(play.untilProgramEnds(), 0);
  EXPECT_EQ(readFile(play.directory() / "quorz.dat").substr(0, 7), "ZW A   ");
}

TEST_F(DirectMovesTest, TheCarriedPegStopsAtTheEndsAndTurnsBackAtOnce) {
  make({{MoveKind::pickColour, 5}});
  ASSERT_EQ(play.state().carrierColumn, 1);
  struct Case {
    std::vector<DirectMove> asked;
    int column;
  };
  for (const Case& c : {Case{{{MoveKind::carryBy, -1}, {MoveKind::carryBy, -1}}, 1},
                        Case{{{MoveKind::carryBy, +1}}, 2},  // no press lost to the left end
                        Case{{{MoveKind::carryTo, 4}, {MoveKind::carryBy, +1}, {MoveKind::carryBy, +1}}, 4},
                        Case{{{MoveKind::carryBy, -1}}, 3},  // nor to the right one
                        Case{{{MoveKind::carryTo, 1}}, 1}, Case{{{MoveKind::carryTo, 3}}, 3}}) {
    make(c.asked);
    EXPECT_EQ(play.state().carrierColumn, c.column);
    EXPECT_EQ(play.machine().play.carriedColumn, c.column);
    // The pointer stands where the game set it over that column, not past it.
    EXPECT_EQ(play.machine().pc.mouse.x(), play.machine().play.carrierX(c.column));
  }
  make({{MoveKind::drop}});
  EXPECT_EQ(hole(1, 3), 5);
  EXPECT_EQ(play.machine().play.screen, PlayScreen::board);
}

TEST_F(DirectMovesTest, MovesThatMeanNothingWhereThePlayerStandsAreRefused) {
  const PlayView& view = play.machine().play;
  struct Case {
    DirectMove move;
    bool taken;
  };
  // On the board, nothing carried, the row empty.
  for (const Case& c :
       {Case{{MoveKind::drop}, false}, Case{{MoveKind::carryBy, 1}, false}, Case{{MoveKind::checkRow}, false},
        Case{{MoveKind::pickLetter, 'A'}, false}, Case{{MoveKind::finishName}, false},
        Case{{MoveKind::pickColour, 0}, false}, Case{{MoveKind::pickColour, 8}, false}}) {
    EXPECT_EQ(moves.add(c.move, view), c.taken) << static_cast<int>(c.move.kind) << " " << c.move.value;
  }
  EXPECT_TRUE(moves.idle());
  // What the moves before it bring: a pick makes a carry and a drop mean something.
  EXPECT_TRUE(moves.add({MoveKind::pickColour, 2}, view));
  EXPECT_FALSE(moves.add({MoveKind::pickColour, 3}, view)) << "a peg will be carried";
  EXPECT_TRUE(moves.add({MoveKind::carryTo, 2}, view));
  EXPECT_FALSE(moves.add({MoveKind::carryTo, 5}, view));
  EXPECT_TRUE(moves.add({MoveKind::drop}, view));
  EXPECT_TRUE(moves.add({MoveKind::checkRow}, view)) << "looked at when its turn comes";
  play.runUntil([this] { return moves.idle() && play.machine().play.ready; }, 60);
  EXPECT_EQ(hole(1, 2), 2);
  EXPECT_EQ(play.state().currentRow, 1) << "the row was not full: no check";
}

// Ten won games in a few seconds each: a lost game takes no place, and no name entry comes.
class DirectMovesFullTable : public DirectMovesTest {
  void beforeStart() override {
    writeFile(play.directory() / "quorz.dat", repeat(record("BEST   ", "01-01-2026", " 0 10", "1 ", "1"), 10));
  }
};

// A move asked for as its screen goes is the player's no more: a colour
// pressed as the last row is scored picks no peg in the next game.
TEST_F(DirectMovesFullTable, AColourAskedForAsTheLastRowIsScoredIsNotPickedInTheNextGame) {
  const Row secret = code();
  const Row wrong{secret[1], secret[2], secret[3], secret[0]};
  const PlayView& view = play.machine().play;
  for (int r = 1; r <= 7; ++r) {
    for (int column = 1; column <= 4; ++column) place(wrong[column - 1], column);
    if (r < 7) {
      make({{MoveKind::checkRow}});
      continue;
    }
    ASSERT_TRUE(moves.add({MoveKind::checkRow}, view));
    ASSERT_TRUE(moves.add({MoveKind::pickColour, 3}, view)) << "a colour for the board the check leaves";
  }
  play.runUntil([&] { return view.screen == PlayScreen::other; }, 60);
  EXPECT_FALSE(play.state().gameWon);
  // The code shown, the score board and the prompt go on at any key; Y plays again.
  while (play.games() < 2) play.pressKey("y").runFor(2);
  play.untilInputLoop().runUntil([&] { return view.ready; }, 30);
  EXPECT_EQ(view.screen, PlayScreen::board) << "the last game's colour was picked";
  EXPECT_TRUE(moves.idle());
}

TEST(LetterIndex, FindsTheStripsLettersAndSignsButNotOk) {
  PlayView view;
  view.letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ?.+-*#<Ok";
  view.deleteIndex = 34;
  struct Case {
    char c;
    std::optional<int> index;
  };
  for (const Case& c : {Case{'A', 1}, Case{'a', 1}, Case{'z', 26}, Case{' ', 27}, Case{'.', 29}, Case{'k', 11},
                        Case{'<', std::nullopt}, Case{'!', std::nullopt}, Case{'1', std::nullopt}}) {
    EXPECT_EQ(letterIndex(view, c.c), c.index) << c.c;
  }
}

}  // namespace
}  // namespace zwirbelix::test
