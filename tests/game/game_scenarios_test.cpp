// Whole games played from a short script on virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "support/files.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Clips = Scenario::Clips;
constexpr double kTick = 65536.0 / 1193182.0;

Scenario& intoGame(Scenario& play, const char* time = "14:00:00") {
  return play.startAt(time).pressKey(" ").untilInputLoop();
}

// Every appearance of the code above the board, watched at each idle.
struct CodeWatch {
  int appearances = 0;
  bool shown = false;
  double lastChange = 0;
  void follow(Scenario& play) {
    play.watchEveryIdle([this, &play] {
      const bool now = play.codeShown();
      if (now != shown) lastChange = play.now();
      if (now && !shown) ++appearances;
      shown = now;
    });
  }
};

using Row = std::array<int, 4>;

Row codeOf(Scenario& play) {
  const GameState& s = play.state();
  return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
}

// A row of four different colours that is not the code: the code turned by
// `turn` places, or, for turn 0, the code with its first peg swapped for a
// colour the code does not hold.
Row wrongRow(const Row& code, int turn) {
  if (turn != 0) return {code[turn % 4], code[(turn + 1) % 4], code[(turn + 2) % 4], code[(turn + 3) % 4]};
  Row row = code;
  for (int c = 1; c <= 7; ++c) {
    if (std::find(code.begin(), code.end(), c) == code.end()) row[0] = c;
  }
  return row;
}

// Name entry at its start: picks the letter under the magnifier ("Q"), then
// the right button finishes.
void enterNameQ(Scenario& play) {
  const std::size_t mark = play.mark();
  play.click(320, 200, 1);
  play.runUntil([&] { return play.clipsSince(mark).size() == 1; });
  play.click(320, 200, 2);
  play.runUntil([&] { return play.clipsSince(mark).size() == 2; });
  EXPECT_EQ(play.clipsSince(mark), (Clips{"beep.wav", "beep.wav"}));
}

std::string scoreFile(Scenario& play) { return readFile(play.directory() / "quorz.dat"); }

// Score board, prompt: "N" leads to the farewell and the end of the program.
void answerNo(Scenario& play) {
  const std::size_t mark = play.mark();
  play.pressKey("x").pressKey("N");
  EXPECT_EQ(play.untilProgramEnds(), 0);
  EXPECT_EQ(play.clipsSince(mark), (Clips{"einneues.wav", "okay.wav"}));
}

TEST(GameScenario, AGameWonInRowThreeShowsItsTimeAndIsRanked) {
  Scenario play;
  intoGame(play);
  const Row code = codeOf(play);
  CodeWatch shown;
  shown.follow(play);
  play.fillRow(wrongRow(code, 1)).submitRow().fillRow(wrongRow(code, 0)).submitRow();
  play.fillRow(code);
  const std::size_t mark = play.mark();
  const int ticks = play.state().clockTicks;
  play.submitRow();

  EXPECT_EQ(play.clipsSince(mark), (Clips{"beep.wav", "4richti.wav", "alleamri.wav", "gewonnen.wav"}));
  EXPECT_EQ(play.feedback(3), (Scenario::Feedback{4, 4}));
  EXPECT_TRUE(play.state().gameWon);
  EXPECT_EQ(play.state().currentRow, 3);
  // The time counts up to the end of gewonnen.wav.
  const auto clips = play.clipTimesSince(mark);
  const double played = clips.back().at + Scenario::clipSeconds("gewonnen.wav") - (play.now() - play.gameSeconds());
  const int seconds = static_cast<int>(played);
  EXPECT_EQ(play.state().elapsedMinutes * 60 + play.state().elapsedSeconds, seconds);
  EXPECT_TRUE(play.timeShown(seconds / 60, seconds % 60));

  play.runFor(15);
  EXPECT_EQ(play.state().clockTicks, ticks);  // the clock stopped with the win
  enterNameQ(play);
  EXPECT_EQ(shown.appearances, 0);  // the code was never shown
  char record[64];
  std::snprintf(record, sizeof record, "Q      12-23-2026 %d %02d 31", seconds / 60, seconds % 60);
  answerNo(play);
  EXPECT_EQ(scoreFile(play).substr(0, 25), record);
}

TEST(GameScenario, AWinInRowSevenIsAWin) {
  Scenario play;
  intoGame(play);
  const Row code = codeOf(play);
  for (int row = 1; row <= 6; ++row) play.fillRow(wrongRow(code, row % 4)).submitRow();
  play.fillRow(code);
  const std::size_t mark = play.mark();
  play.submitRow();
  EXPECT_EQ(play.clipsSince(mark), (Clips{"beep.wav", "4richti.wav", "alleamri.wav", "gewonnen.wav"}));
  EXPECT_TRUE(play.state().gameWon);
  EXPECT_EQ(play.state().currentRow, 7);
}

TEST(GameScenario, AGameLostAfterSevenRowsRevealsTheCodeAndIsRanked) {
  Scenario play;
  intoGame(play);
  const Row code = codeOf(play);
  CodeWatch shown;
  shown.follow(play);
  for (int row = 1; row <= 6; ++row) play.fillRow(wrongRow(code, row % 4)).submitRow();
  play.fillRow(wrongRow(code, 0));
  const std::size_t mark = play.mark();
  play.submitRow();
  play.runUntil([&] { return shown.appearances == 6 && shown.shown; });

  const auto clips = play.clipTimesSince(mark);
  ASSERT_EQ(play.clipsSince(mark), (Clips{"beep.wav", "3richti.wav", "dreiamri.wav", "schade.wav", "hierdie.wav"}));
  // A second's sleep between schade.wav and hierdie.wav, in clock ticks.
  EXPECT_NEAR(clips[4].at - clips[3].at - Scenario::clipSeconds("schade.wav"), 18 * kTick, kTick);
  EXPECT_EQ(play.state().currentRow, 8);
  EXPECT_FALSE(play.state().gameWon);
  EXPECT_TRUE(play.codeShown());

  // Ranked at once, without the six-second wait.
  // The time is taken just before hierdie.wav.
  const int seconds = static_cast<int>(clips[4].at - (play.now() - play.gameSeconds()));
  EXPECT_EQ(play.state().elapsedMinutes * 60 + play.state().elapsedSeconds, seconds);
  EXPECT_TRUE(play.timeShown(seconds / 60, seconds % 60));

  enterNameQ(play);
  char record[64];
  std::snprintf(record, sizeof record, "Q      12-23-2026 %d %02d 7 ", seconds / 60, seconds % 60);
  answerNo(play);
  EXPECT_EQ(scoreFile(play).substr(0, 25), record);
}

TEST(GameScenario, GivingUpRevealsTheCodeAndWaitsUpToSixSecondsForAKey) {
  struct Case {
    const char* how;
    bool door;
  };
  for (const Case c : {Case{"door", true}, Case{"Esc", false}}) {
    Scenario play;
    intoGame(play);
    CodeWatch code;
    code.follow(play);
    const std::size_t mark = play.mark();
    const double gaveUp = play.now();
    if (c.door) {
      play.click(480, 100);
    } else {
      play.pressKey("\x1b");
    }
    play.untilClockOff();
    play.runUntil([&] { return code.appearances == 6 && code.shown; });  // five blinks, then it stays

    const auto clips = play.clipTimesSince(mark);
    ASSERT_FALSE(clips.empty());
    if (c.door) {
      ASSERT_EQ(play.clipsSince(mark), (Clips{"torauf.wav", "hierdie.wav"})) << c.how;
      EXPECT_GE(clips[0].at - gaveUp, 0.4);
      EXPECT_LE(clips[0].at - gaveUp, 0.4 + 2 * kTick);
    } else {
      ASSERT_EQ(play.clipsSince(mark), (Clips{"hierdie.wav"})) << c.how;
      EXPECT_LE(clips[0].at - gaveUp, kTick);
    }
    const double revealStart = clips.back().at + Scenario::clipSeconds("hierdie.wav");
    EXPECT_NEAR(play.now() - revealStart, 10 * 0.3, 10 * kTick) << c.how;
    EXPECT_EQ(play.machine().pc.mouse.visible(), c.door) << c.how;
    EXPECT_EQ(play.state().currentRow, 1);

    // A key cuts the wait short and stays queued for the score board.
    const double revealed = play.now();
    play.runFor(2).pressKey("x");
    const double keyAt = play.now();
    play.runUntil([&] { return !code.shown; });  // the score board
    EXPECT_NEAR(code.lastChange - revealed, 2, 2 * kTick) << c.how;
    // The same key ends the board's wait: the prompt follows without another.
    const std::size_t prompt = play.mark();
    play.runUntil([&] { return !play.clipsSince(prompt).empty(); });
    EXPECT_EQ(play.clipsSince(prompt), Clips{"einneues.wav"});
    EXPECT_LT(play.clipTimesSince(prompt)[0].at - keyAt, 1.0);
    EXPECT_EQ(play.state().currentRow, 1);
  }
}

TEST(GameScenario, RunsOutOfTimeAtTheSixtyThirdTick) {
  Scenario play;
  intoGame(play);
  const std::size_t mark = play.mark();
  const double start = play.now() - play.gameSeconds();

  play.runUntil([&] { return play.gameSeconds() >= 10; });
  EXPECT_EQ(play.redColumns(), 1);
  EXPECT_EQ(play.canvas().getPixel(515, 191), 4);
  play.runUntil([&] { return play.gameSeconds() >= 100; });
  EXPECT_EQ(play.redColumns(), 10);
  EXPECT_EQ(play.canvas().getPixel(505, 199), 2);

  play.untilClockOff();
  EXPECT_EQ(play.state().clockTicks, 63);
  ASSERT_EQ(play.tickTimes().size(), 63u);
  for (std::size_t n = 1; n <= 63; ++n) {
    // Ten seconds are 182 clock ticks.
    EXPECT_NEAR(play.tickTimes()[n - 1] - start, 182 * kTick * static_cast<double>(n), kTick) << "tick " << n;
  }
  const auto clips = play.clipTimesSince(mark);
  ASSERT_GE(clips.size(), 2u);
  EXPECT_EQ(clips[0], (Scenario::ClipAt{"einemin.wav", play.tickTimes()[54]}));
  EXPECT_EQ(clips[1], (Scenario::ClipAt{"schade.wav", play.tickTimes()[62]}));

  play.runUntil([&] { return play.clipsSince(mark).size() >= 3; });
  EXPECT_EQ(play.clipsSince(mark), (Clips{"einemin.wav", "schade.wav", "hierdie.wav"}));
  // schade.wav plays before the time is taken.
  EXPECT_EQ(play.state().elapsedMinutes, 10);
  EXPECT_EQ(play.state().elapsedSeconds, 30);
  EXPECT_TRUE(play.timeShown(10, 30));
  EXPECT_FALSE(play.state().gameWon);

  // Not ranked: the score board follows six seconds of the revealed code.
  const std::string seeded = scoreFile(play);
  CodeWatch code;
  code.follow(play);
  play.runUntil([&] { return code.appearances == 6 && code.shown; });
  const double revealed = code.lastChange;
  const std::size_t end = play.mark();
  play.runUntil([&] { return !code.shown; });
  EXPECT_NEAR(code.lastChange - revealed, 6, 2 * kTick);
  EXPECT_EQ(play.clipsSince(end), Clips{});
  answerNo(play);
  EXPECT_EQ(scoreFile(play), seeded);
}

TEST(GameScenario, TheLastTickDuringAWinsVerdictEndsTheGameAsTimeOver) {
  Scenario play;
  intoGame(play);
  const Row code = codeOf(play);
  const double clockStart = play.now() - play.gameSeconds();
  play.fillRow(code);
  const double lastTick = clockStart + 63 * 182 * kTick;
  // Submitted so that the 63rd tick falls due while 4richti.wav plays.
  play.runUntil([&] { return play.now() >= lastTick - 0.5; });
  const std::string seeded = scoreFile(play);
  const std::size_t mark = play.mark();
  play.submitRow();
  play.runUntil([&] { return play.clipsSince(mark).size() == 4; });

  const auto clips = play.clipTimesSince(mark);
  ASSERT_EQ(play.clipsSince(mark), (Clips{"beep.wav", "4richti.wav", "schade.wav", "hierdie.wav"}));
  EXPECT_LT(clips[1].at, lastTick);
  // The tick waited for the clip's end, then the game ended without its verdict's second half.
  EXPECT_NEAR(play.tickTimes().back(), clips[1].at + Scenario::clipSeconds("4richti.wav"), kTick);
  EXPECT_EQ(play.state().clockTicks, 63);
  EXPECT_FALSE(play.state().gameWon);
  CodeWatch shown;
  shown.follow(play);
  play.runUntil([&] { return shown.appearances == 6 && shown.shown; });
  play.runUntil([&] { return !shown.shown; });  // six seconds later, the score board
  answerNo(play);
  EXPECT_EQ(scoreFile(play), seeded);  // not ranked
}

TEST(GameScenario, PlayingAgainStartsAFreshRun) {
  Scenario play;
  intoGame(play, "16:20:00");
  const Row firstCode = codeOf(play);
  play.place(2, 1).runFor(25);
  ASSERT_EQ(play.state().clockTicks, 2);
  const std::size_t mark = play.mark();
  play.pressKey("\x1b").untilClockOff();
  play.pressKey("x").pressKey("x").pressKey("y");  // ends the wait, then the board's; then the answer
  play.runUntil([&] { return play.games() == 2; });
  EXPECT_FALSE(play.machine().periodic.on);  // not before the new game's clock starts

  play.pressKey(" ").untilInputLoop();
  EXPECT_EQ(play.clipsSince(mark),
            (Clips{"hierdie.wav", "einneues.wav", "aufgehts.wav", "zwirbeli.wav", "vonmir.wav"}));
  const GameState& s = play.state();
  EXPECT_EQ(s.currentRow, 1);
  EXPECT_EQ(s.clockTicks, 0);
  EXPECT_EQ(play.game().layout.board(1, 1).colour, 0);
  EXPECT_NE(codeOf(play), firstCode);
  EXPECT_EQ(play.redColumns(), 0);
  EXPECT_FALSE(play.codeShown());
  play.runFor(11);
  EXPECT_EQ(play.state().clockTicks, 1);  // the clock event reaches the new game
  EXPECT_EQ(play.redColumns(), 1);
}

}  // namespace
}  // namespace zwirbelix::test
