/*
 * Exercises the clock event by calling onClockTick directly on a headless game and reading the
 * time box back pixel by pixel. SetUp paints the box in colour 2; each tick turns one more column
 * to colour 4, and the tick after the 62nd leaves by throwing GameOver.
 */
#include "game/clock_event.h"

#include <gtest/gtest.h>

#include "game/endings.h"
#include "mouse/mouse.h"
#include "platform/clock.h"
#include "platform/periodic_event.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

struct ClockTickFixture : ::testing::Test, HeadlessGame {
  void SetUp() override {
    buildInterruptStub(game.machine, game.mouse);
    machine.canvas.fillBox(453, 191, 515, 207, 2);
    setPeriodicEvent(machine, 10, [this] { onClockTick(game); });
    periodicEventOn(machine);
  }
  // Every pixel of column x of the time box.
  bool columnIs(int x, int colour) const {
    for (int y = 191; y <= 207; ++y) {
      if (machine.canvas.getPixel(x, y) != colour) return false;
    }
    return true;
  }
};

TEST_F(ClockTickFixture, EachTickReddensTheNextColumnFromTheRight) {
  for (int n = 1; n <= 62; ++n) {
    onClockTick(game);
    ASSERT_EQ(game.state.clockTicks, n);
    // Tick 1 fills column 515 and tick 62 column 454, so the neighbour checked next, 453 at the
    // end, must still be untouched.
    ASSERT_TRUE(columnIs(516 - n, 4)) << "tick " << n;
    ASSERT_TRUE(columnIs(515 - n, 2)) << "tick " << n;
    ASSERT_TRUE(machine.periodic.on);
  }
  EXPECT_EQ(machine.canvas.getPixel(516 - 62, 190), 0);  // never above the box
  EXPECT_EQ(machine.canvas.getPixel(516 - 62, 208), 0);  // nor below it
}

TEST_F(ClockTickFixture, TheSixtyThirdTickEndsTheGameAsTimeOver) {
  game.state.clockTicks = 62;
  try {
    onClockTick(game);
    FAIL() << "the 63rd tick returned";
  } catch (const GameOver& over) {
    EXPECT_EQ(over.how, Ending::TimeOver);
  }
  // 516 - 63 = 453: the last column is painted and the event switched off before the exception
  // leaves.
  EXPECT_TRUE(columnIs(453, 4));
  EXPECT_FALSE(machine.periodic.on);
}

}  // namespace
}  // namespace zwirbelix::test
