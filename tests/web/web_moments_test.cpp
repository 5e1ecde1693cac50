// The moments the browser test (tests/web/play_test.mjs) compares the page's
// canvas with: the same script played on the headless host, its pictures kept
// in tests/web/goldens. Both hosts must show exactly these pictures.
//
// Regenerate after an intended change with
//   ZW_UPDATE_GOLDENS=1 build-check/zwirbelix_tests --gtest_filter='WebMoments*'
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/headless/headless_host.h"
#include "support/golden.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

// Just after a clock tick begins, so that a browser that needs a few
// milliseconds to get going still seeds the same code. The browser test
// starts the page with ?start= this time.
constexpr const char* kStart = "13:59:59.983";
// The code that start seeds; the browser test plays it to win.
constexpr std::array<int, 4> kCode = {3, 6, 2, 1};

::testing::AssertionResult showsMoment(Scenario& play, const std::string& name) {
  const std::string path = std::string(ZW_SOURCE_DIR) + "/tests/web/goldens/" + name;
  const char* update = std::getenv("ZW_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    if (!writeCanvasPng(play.canvas(), path)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  return matchesPng(play.canvas(), path, std::string(ZW_BINARY_DIR) + "/golden-actual/web-" + name);
}

std::array<int, 4> codeOf(Scenario& play) {
  const GameState& s = play.state();
  return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
}

TEST(WebMoments, TheBrowserScriptOnTheHeadlessHost) {
  Scenario play;
  play.startAt(kStart);
  EXPECT_TRUE(showsMoment(play, "title.png"));
  EXPECT_TRUE(matchesGolden(play.canvas(), "title_screen.png"));
  play.pressKey(" ").untilInputLoop();
  ASSERT_EQ(codeOf(play), kCode);
  EXPECT_TRUE(showsMoment(play, "board.png"));
  EXPECT_TRUE(matchesGolden(play.canvas(), "main_screen.png"));
  play.pickColour(3);
  EXPECT_TRUE(showsMoment(play, "carried.png"));
  play.carryTo(3);
  EXPECT_TRUE(showsMoment(play, "carried-to-3.png"));
  play.drop();
  EXPECT_TRUE(showsMoment(play, "dropped.png"));
  play.place(1, 1).place(2, 2).place(4, 4);
  play.submitRow();
  EXPECT_TRUE(showsMoment(play, "row-submitted.png"));
  play.click(490, 120);
  play.untilClockOff();
  EXPECT_TRUE(showsMoment(play, "given-up.png"));
}

// After a won game the name entry, driven by the pointer's motion alone as
// the page drives it (the game puts the pointer back after every letter it
// scrolls), and a fresh start shows the entry as the best one (the browser
// test reloads the page instead).
TEST(WebMoments, AWinnerNamedByMotionIsTheBestEntryOnTheNextBoard) {
  Scenario play;
  play.startAt(kStart).pressKey(" ").untilInputLoop();
  play.fillRow(kCode).submitRow();
  ASSERT_EQ(play.state().gameWon, 1);
  play.runFor(15);
  EXPECT_TRUE(showsMoment(play, "entry-open.png"));
  const std::size_t mark = play.mark();
  const auto untilClips = [&](std::size_t count) {
    play.runUntil([&] { return play.clipsSince(mark).size() == count; }).runFor(0.5);
  };
  // The letter under the magnifier ("Q"), then one letter along ("R") by
  // moving right past the scroll bound, then the right button finishes.
  play.hold(1).hold(0);
  untilClips(1);
  EXPECT_TRUE(showsMoment(play, "entry-q.png"));
  play.moveBy(20, 0);
  untilClips(2);
  play.hold(1).hold(0);
  untilClips(3);
  EXPECT_TRUE(showsMoment(play, "entry-qr.png"));
  EXPECT_EQ(play.clipsSince(mark), (Scenario::Clips{"beep.wav", "click.wav", "beep.wav"}));
  play.hold(2).hold(0);
  untilClips(4);
  // Any key ends the board's wait, then the answer.
  play.pressKey("x").pressKey("y").runUntil([&] { return play.games() == 2; });
  play.pressKey(" ").untilInputLoop();
  EXPECT_EQ(play.game().scoreTable(1).name, "QR     ");
  EXPECT_TRUE(showsMoment(play, "board-after-win.png"));
}

}  // namespace
}  // namespace zwirbelix::test
