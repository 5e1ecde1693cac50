/*
 * Checks the text of the playing time and how it is measured and drawn. Each case gets a fresh
 * host started at a given time of day, lets virtual time pass, then compares the stored minutes
 * and seconds and the time box with a canvas drawn by hand.
 */
#include <gtest/gtest.h>

#include "game/endings.h"
#include "host/headless/headless_host.h"
#include "mouse/mouse.h"
#include "platform/clock.h"

namespace zwirbelix::test {
namespace {

TEST(ElapsedTimeText, RightAlignsBothFieldsInTwoCharacters) {
  EXPECT_EQ(elapsedTimeText(3, 7), " 3 :  7");
  EXPECT_EQ(elapsedTimeText(0, 59), " 0 : 59");
  EXPECT_EQ(elapsedTimeText(10, 30), "10 : 30");
  EXPECT_EQ(elapsedTimeText(0, 0), " 0 :  0");
}

// The part of the screen that shows the time: the box and its text cells.
Image timeBox(const Canvas& canvas) { return canvas.captureImage(452, 190, 516, 208); }

TEST(ShowElapsedTime, DropsTheFractionAndCountsAcrossMidnight) {
  struct Case {
    const char* start;
    double played;
    int minutes, seconds;
  };
  // Fractions are cut, not rounded: 187.3 s is 3 minutes and 7 seconds. A start at 23:59:30 plus
  // 45.2 s ends after midnight, yet must still give 0:45.
  const Case cases[] = {
      {"14:00:00", 59.9, 0, 59}, {"14:00:00", 187.3, 3, 7},  {"09:30:00", 630.5, 10, 30},
      {"23:59:30", 45.2, 0, 45}, {"23:58:00", 600.1, 10, 0}, {"14:00:00", 0.5, 0, 0},
  };
  for (const Case& c : cases) {
    HeadlessHost host(c.start);
    Machine machine(host);
    Game game(machine);
    buildInterruptStub(game.machine, game.mouse);
    machine.canvas.fillBox(452, 190, 516, 208, 7);
    machine.canvas.fillBox(453, 191, 515, 207, 2);
    // Stands in for a column already reddened; the expected box has none, so showElapsedTime must
    // clear it.
    machine.canvas.drawLine(500, 191, 500, 207, 4);
    // The start has to be read before the host idles, since the elapsed time is measured from it.
    game.state.gameStartSeconds = clockSeconds(machine);
    host.idleUntil(machine, static_cast<std::uint64_t>(c.played * 1e6));

    showElapsedTime(game);

    EXPECT_EQ(game.state.elapsedMinutes, c.minutes) << c.start << " + " << c.played;
    EXPECT_EQ(game.state.elapsedSeconds, c.seconds) << c.start << " + " << c.played;
    Canvas expected;
    expected.fillBox(452, 190, 516, 208, 7);
    expected.fillBox(453, 191, 515, 207, 0);
    expected.printAt(13, 58, elapsedTimeText(c.minutes, c.seconds));
    EXPECT_EQ(timeBox(machine.canvas), timeBox(expected)) << c.start << " + " << c.played;
  }
}

}  // namespace
}  // namespace zwirbelix::test
