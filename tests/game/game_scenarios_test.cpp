// Whole games played from a short script on virtual time.
#include <gtest/gtest.h>

#include <algorithm>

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
    play.runUntil([&] { return !code.shown; });
    EXPECT_NEAR(code.lastChange - revealed, 2, 2 * kTick) << c.how;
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
  EXPECT_EQ(play.state().gameWon, 0);
}

}  // namespace
}  // namespace zwirbelix::test
