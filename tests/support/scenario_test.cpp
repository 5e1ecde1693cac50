// The harness itself: a test that stops anywhere, or fails, ends the game.
#include "support/scenario.h"

#include <gtest/gtest.h>

namespace zwirbelix::test {
namespace {

TEST(ScenarioHarness, EndsTheGameWhereverTheTestStops) {
  const std::function<void(Scenario&)> stops[] = {
      [](Scenario&) {},                                                     // on the title screen
      [](Scenario& p) { p.pressKey(" ").untilInputLoop(); },                // idle on the board
      [](Scenario& p) { p.pressKey(" ").untilInputLoop().pickColour(4); },  // carrying
      [](Scenario& p) {                                                     // in the middle of a falling peg's clip
        p.pressKey(" ").untilInputLoop().pickColour(4).hold(2);
        p.runUntil([&p] { return p.where() == Where::Elsewhere; });
      },
      [](Scenario& p) { p.pressKey(" ").untilInputLoop().pressKey("\x1b").untilClockOff(); },  // an ending
  };
  const std::filesystem::path here = std::filesystem::current_path();
  for (const auto& stop : stops) {
    std::filesystem::path workplace;
    {
      Scenario play;
      workplace = play.directory();
      play.startAt("10:00:00");
      stop(play);
      EXPECT_EQ(std::filesystem::current_path(), workplace);
      play.stop();
      EXPECT_TRUE(play.ended());
      EXPECT_THROW(play.game(), std::logic_error);  // its Game is gone
    }
    EXPECT_EQ(std::filesystem::current_path(), here);
    EXPECT_FALSE(std::filesystem::exists(workplace));
  }
}

TEST(ScenarioHarness, ReportsAConditionThatNeverHolds) {
  Scenario play;
  play.startAt("10:00:00").pressKey(" ").untilInputLoop();
  EXPECT_THROW(play.runUntil([] { return false; }, 30), std::runtime_error);
  EXPECT_GE(play.gameSeconds(), 30);
  play.pickColour(1);  // the game goes on after the report
  EXPECT_EQ(play.where(), Where::Carrier);
}

}  // namespace
}  // namespace zwirbelix::test
