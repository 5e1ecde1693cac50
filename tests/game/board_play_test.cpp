// The board under the player's hand: picking, carrying, dropping, the check
// button and the submitted row, on the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Clips = Scenario::Clips;
using Row = std::array<int, 4>;
// One tick of the PC timer in seconds, 65536 counts at 1193182 Hz or about 0.055; it is the
// tolerance for moments measured in game time.
constexpr double kTick = 65536.0 / 1193182.0;

// Starts at a fixed time of day, leaves the title with a space and runs on until the game waits
// for input. The same scenario comes back, so calls can be chained.
Scenario& intoGame(Scenario& play, const char* time = "14:00:00") {
  return play.startAt(time).pressKey(" ").untilInputLoop();
}

// secretCode counts its places from 1, while a Row counts from 0.
Row codeOf(Scenario& play) {
  const GameState& s = play.state();
  return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
}

// The first row of four different colours that scores so against the code.
Row rowScoring(const Row& code, int colours, int places) {
  // Rows are tried in ascending order, so the result is the same on every run: for code 1 2 3 4
  // with four colours and no place it is 2 1 4 3.
  for (int a = 1; a <= 7; ++a)
    for (int b = 1; b <= 7; ++b)
      for (int c = 1; c <= 7; ++c)
        for (int d = 1; d <= 7; ++d) {
          const Row row{a, b, c, d};
          if (a == b || a == c || a == d || b == c || b == d || c == d) continue;
          int hits = 0, exact = 0;
          for (int k = 0; k < 4; ++k) {
            // exact counts equal colours at the same place, hits equal colours at any place, so an
            // exact peg counts in both.
            exact += row[k] == code[k];
            for (int j = 0; j < 4; ++j) hits += row[k] == code[j];
          }
          if (hits == colours && exact == places) return row;
        }
  // Some scores do not exist: against four different colours, four matches with exactly three in
  // place would force the fourth into place too.
  throw std::invalid_argument("no such row");
}

// The carried peg hangs above this column (and nowhere else on the carrier line).
bool carriedAbove(Scenario& play, int column) {
  const GameState& s = play.state();
  for (int c = 1; c <= 4; ++c) {
    // Row 7 lends only its x; the picture is taken at y 145, the line on which the peg is carried.
    const Hole& top = play.game().layout.board(7, c);
    const Image slot = play.canvas().captureImage(top.x, 145, top.x + 28, 145 + 28);
    const bool peg = slot == play.game().pictures.pegImages(s.pickedColour);
    // Fails both when the peg is missing above the wanted column and when one shows above another,
    // so a picture left behind by a move is caught as well.
    if (peg != (c == column)) return false;
  }
  return true;
}

// Reads the pixel at the button's stored point, which is enough to tell its states apart: 12
// refused, 10 ready to submit, 0 with the pointer elsewhere.
int checkButtonColour(Scenario& play, int row) {
  const CheckButton& chk = play.game().layout.checkButtons(row);
  return play.canvas().getPixel(chk.x, chk.y);
}

TEST(BoardPlay, StartsAfterBothGreetingsWithThePointerAtItsHome) {
  Scenario play;
  intoGame(play);
  const auto clips = play.clipTimesSince(0);
  ASSERT_EQ(play.clipsSince(0), (Clips{"zwirbeli.wav", "vonmir.wav"}));
  // The second greeting may begin only when the first has ended, give or take a tick.
  EXPECT_NEAR(clips[1].at, clips[0].at + Scenario::clipSeconds("zwirbeli.wav"), kTick);
  // The game clock starts when the second greeting has ended.
  const double clockStart = play.now() - play.gameSeconds();
  EXPECT_NEAR(clockStart, clips[1].at + Scenario::clipSeconds("vonmir.wav"), kTick);
  const pc::MouseDriver& mouse = play.machine().pc.mouse;
  EXPECT_EQ(std::pair(mouse.x(), mouse.y()), std::pair(280, 150));
  EXPECT_TRUE(mouse.visible());
  EXPECT_FALSE(mouse.confined());
  EXPECT_TRUE(play.machine().periodic.on);
  EXPECT_EQ(play.state().currentRow, 1);
  EXPECT_FALSE(play.codeShown());
}

TEST(BoardPlay, AClickBetweenTwoColourButtonsDoesNothing) {
  Scenario play;
  intoGame(play);
  const std::size_t mark = play.mark();
  for (int i = 1; i <= 6; ++i) {
    // For i = 1 these are 179, 184 and 189: the first, middle and last column of the gap between
    // buttons 1 and 2.
    for (int x : {139 + 40 * i, 144 + 40 * i, 149 + 40 * i}) {
      play.click(x, 100).untilInputLoop();
      EXPECT_EQ(play.state().pickedColour, 0) << "x " << x;
    }
  }
  EXPECT_EQ(play.clipsSince(mark), Clips{});
  // The counter-check: x 258, y 128 is the last pixel of button 3, so the silence before it was
  // not due to clicks failing to arrive.
  play.click(138 + 40 * 3, 128).untilCarrying();
  EXPECT_EQ(play.state().pickedColour, 3);
  EXPECT_EQ(play.clipsSince(mark), Clips{"click.wav"});
}

TEST(BoardPlay, TheCarriedPegStartsAboveTheFirstEmptyHoleOrColumnTwo) {
  Scenario play;
  intoGame(play);
  struct Step {
    int colour, startsAt, dropAt;
  };
  // Holes filled in the order 1, 4, 2, 3; then a full row.
  for (const Step step : {Step{1, 1, 1}, Step{2, 2, 4}, Step{3, 2, 2}, Step{4, 3, 3}, Step{5, 2, 2}}) {
    play.pickColour(step.colour);
    // With holes 1 and 4 filled the first empty one is still 2, so colour 3 starts there; colour 5
    // finds no empty hole and falls back to column 2.
    EXPECT_EQ(play.state().carrierColumn, step.startsAt) << "colour " << step.colour;
    EXPECT_TRUE(carriedAbove(play, step.startsAt)) << "colour " << step.colour;
    EXPECT_FALSE(play.machine().pc.mouse.visible());
    play.carryTo(step.dropAt).drop();
  }
  // The last drop replaced the peg of hole 2.
  const BoardLayout& s = play.game().layout;
  EXPECT_EQ((Row{s.board(1, 1).colour, s.board(1, 2).colour, s.board(1, 3).colour, s.board(1, 4).colour}),
            (Row{1, 5, 4, 2}));
}

TEST(BoardPlay, ThePegMovesOneColumnPerMoreThan32PixelsAndNeverPastTheEnds) {
  Scenario play;
  intoGame(play);
  play.pickColour(6);
  struct Nudge {
    int dx, column;
  };
  // The steps act on one carried peg, so their order matters. A push of 32 leaves it in place and
  // one more pixel moves it. After 50 pixels against the right end, 33 to the left are enough, so
  // travel spent against an end is not saved up.
  const Nudge nudges[] = {
      {+32, 1},  {+1, 2},             // 33 pixels in all
      {+100, 3},                      // one column per reading, whatever the travel
      {+34, 4},  {+50, 4},            // held at column 4
      {-32, 4},  {-1, 3},             // 33 to the left
      {-33, 2},  {-33, 1}, {-40, 1},  // held at column 1
  };
  for (const Nudge n : nudges) {
    play.nudge(n.dx);
    EXPECT_EQ(play.state().carrierColumn, n.column) << "after " << n.dx;
    EXPECT_TRUE(carriedAbove(play, n.column)) << "after " << n.dx;
    // The pointer is held on the carrier line; only sideways travel counts.
    EXPECT_EQ(play.machine().pc.mouse.y(), 145);
  }
}

TEST(BoardPlay, OnlyTheRightButtonAloneLetsThePegGoAndKeysWaitTillItLands) {
  Scenario play;
  intoGame(play);
  const std::size_t mark = play.mark();
  play.pickColour(2);
  play.hold(1).untilCarrying().hold(0);  // the left button
  play.hold(3).untilCarrying().hold(0);  // both buttons
  // The Esc is typed while the peg still hangs. That the clock event stays on shows the key has
  // not been acted on yet.
  play.pressKey("\x1b").untilCarrying();
  EXPECT_EQ(play.where(), Where::Carrier);
  EXPECT_TRUE(play.machine().periodic.on);
  play.drop();  // the peg lands, then the loop reads the Esc
  play.untilClockOff();
  EXPECT_EQ(play.game().layout.board(1, 1).colour, 2);
  const Clips clips = play.clipsSince(mark);
  // Exactly one landing proves that neither the left button nor both together released the peg,
  // and the missing torauf.wav that Esc does not take the way of the give-up picture.
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "blip.wav"), 1);
  EXPECT_EQ(std::count(clips.begin(), clips.end(), "torauf.wav"), 0);
}

TEST(BoardPlay, TheCheckButtonShowsOnEntryWhetherTheRowMayBeSubmitted) {
  struct Case {
    Row row;  // 0: hole left empty
    int lit;
  };
  // In turn: one hole empty, all empty, four pegs with colour 5 twice, and four different colours,
  // the one case that lights up as 10.
  for (const Case c :
       {Case{{1, 2, 3, 0}, 12}, Case{{0, 0, 0, 0}, 12}, Case{{5, 1, 5, 2}, 12}, Case{{7, 1, 5, 2}, 10}}) {
    Scenario play;
    intoGame(play);
    for (int k = 1; k <= 4; ++k) {
      if (c.row[k - 1] != 0) play.place(c.row[k - 1], k);
    }
    const int y = play.game().layout.checkButtons(1).y;
    // The two points are opposite corners of the area, from two above to eighteen below the stored
    // point.
    play.moveTo(310, y - 2).untilInputLoop();
    EXPECT_EQ(checkButtonColour(play, 1), c.lit);
    play.moveTo(330, y + 18).untilInputLoop();  // still inside
    EXPECT_EQ(checkButtonColour(play, 1), c.lit);
    play.moveTo(331, y).untilInputLoop();
    EXPECT_EQ(checkButtonColour(play, 1), 0);
    // Goes back inside first, so that leaving over the bottom edge is tested as an exit of its
    // own.
    play.moveTo(320, y).untilInputLoop().moveTo(320, y + 19).untilInputLoop();
    EXPECT_EQ(checkButtonColour(play, 1), 0);
    EXPECT_TRUE(play.machine().pc.mouse.visible());
  }
}

TEST(BoardPlay, ARowThatMayNotBeSubmittedOrAnotherRowsButtonDoNothing) {
  Scenario play;
  intoGame(play);
  // Takes a new mark for each click, so a clip is charged to the button that caused it and not to
  // the pegs placed before.
  const auto tryButton = [&](int row) {
    const std::size_t before = play.mark();
    play.click(320, play.game().layout.checkButtons(row).y + 8).untilInputLoop();
    EXPECT_EQ(play.clipsSince(before), Clips{}) << "row " << row;
    EXPECT_EQ(play.state().currentRow, 1);
  };
  play.place(3, 1).place(4, 2).place(5, 3);
  tryButton(1);  // a hole is empty
  play.place(3, 4);
  tryButton(1);  // colour 3 twice
  // Replaces the second 3, which makes the row 3 4 5 6 fit to submit; from here a refusal can only
  // come from the button belonging to another row.
  play.place(6, 4);
  for (int row = 2; row <= 7; ++row) tryButton(row);
  EXPECT_EQ(play.feedback(1), (Scenario::Feedback{0, 0}));
  // The same row then goes through on its own button, so the refused clicks have left the game in
  // working order.
  play.submitRow();
  EXPECT_EQ(play.state().currentRow, 2);
}

TEST(BoardPlay, AScoredRowSpeaksItsVerdictAfterThePause) {
  struct Case {
    int colours, places;
    Clips verdict;
  };
  const Case cases[] = {
      {4, 0, {"4richti.wav", "aberkein.wav", "naechste.wav"}}, {3, 1, {"3richti.wav", "eineamri.wav", "naechste.wav"}},
      {2, 1, {"2richti.wav", "eineamri.wav", "naechste.wav"}}, {1, 0, {"1richti.wav", "aberkein.wav", "naechste.wav"}},
      {4, 2, {"4richti.wav", "zweiamri.wav", "naechste.wav"}},
  };
  // Each case plays a new game, so the scored row is row 1 every time and the verdict ends in
  // naechste.wav.
  for (const Case& c : cases) {
    Scenario play;
    intoGame(play);
    // The row is built from the code read out of the running game, so the test does not depend on
    // which code the start time yields.
    play.fillRow(rowScoring(codeOf(play), c.colours, c.places));
    const std::size_t mark = play.mark();
    play.submitRow();

    Clips expected{"beep.wav"};
    expected.insert(expected.end(), c.verdict.begin(), c.verdict.end());
    EXPECT_EQ(play.clipsSince(mark), expected) << c.colours << "/" << c.places;
    EXPECT_EQ(play.feedback(1), (Scenario::Feedback{c.colours, c.places}));
    const auto clips = play.clipTimesSince(mark);
    // Measured from the end of beep.wav, not from its start: the wait of 0.2 seconds begins once
    // the clip is over.
    EXPECT_GE(clips[1].at - clips[0].at - Scenario::clipSeconds("beep.wav"), 0.2);
    EXPECT_EQ(play.state().currentRow, 2);
    const CheckButton& chk = play.game().layout.checkButtons(1);
    EXPECT_EQ(play.canvas().getPixel(chk.x, chk.y + 7), 4);  // the tick's red over the black button
    EXPECT_EQ(checkButtonColour(play, 1), 0);
    const pc::MouseDriver& mouse = play.machine().pc.mouse;
    EXPECT_EQ(std::pair(mouse.x(), mouse.y()), std::pair(280, 150));
    EXPECT_TRUE(mouse.visible());
  }
}

TEST(BoardPlay, ATickDueInTheScoringPauseIsHandledThere) {
  Scenario play;
  intoGame(play);
  play.fillRow(rowScoring(codeOf(play), 2, 0));
  // Submitted so that the tick falls due a little after beep.wav, whose start
  // waits up to a tick for the loop's next reading.
  const double tickAt = static_cast<double>(play.machine().microsOfTick(play.machine().periodic.nextExpiryTick)) / 1e6;
  // The tick meant here is the periodic clock event, not the 0.055 seconds of kTick. Submitting
  // about 0.12 seconds plus the length of beep.wav ahead of it, with up to one timer tick lost
  // before the clip starts, puts the event roughly 0.065 to 0.12 seconds into the pause of 0.2.
  play.runUntil([&] { return play.now() >= tickAt - Scenario::clipSeconds("beep.wav") - 0.12; });
  const std::size_t ticksBefore = play.tickTimes().size();
  const std::size_t mark = play.mark();
  play.submitRow();

  const auto clips = play.clipTimesSince(mark);
  // One more event than before the submission; an assertion that stops the test, since the last
  // recorded time is used next.
  ASSERT_EQ(play.tickTimes().size(), ticksBefore + 1);
  const double tick = play.tickTimes().back();
  const double pauseStart = clips[0].at + Scenario::clipSeconds("beep.wav");
  EXPECT_EQ(clips[0].name, "beep.wav");
  EXPECT_EQ(clips[1].name, "2richti.wav");
  EXPECT_GT(tick, pauseStart);
  EXPECT_LT(tick, clips[1].at);
  EXPECT_GE(clips[1].at - pauseStart, 0.2);
  // Handling the event may lengthen the pause by less than two timer ticks, which puts the limit
  // at about 0.31 seconds.
  EXPECT_LT(clips[1].at - pauseStart, 0.2 + 2 * kTick);
}

}  // namespace
}  // namespace zwirbelix::test
