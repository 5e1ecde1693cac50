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
