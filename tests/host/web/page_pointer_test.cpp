// The page's pointer as web/pointer.js reports it, followed by the rule the
// desktop follows: free, held by the pointer lock, the lock lost, the game's
// placements a page cannot carry over to the player's pointer.
#include "host/web/page_pointer.h"

#include <gtest/gtest.h>

#include "pc/interrupts.h"
#include "pc/mouse_driver.h"

namespace zwirbelix::test {
namespace {

// A PagePointer is fed readings of the page's pointer and moves the game's pointer in a
// MouseDriver, and Page bundles the two with short ways to make each kind of reading. serve plays
// the game's side by calling the driver's service, after which the next reading shows how the
// pointer goes on. holdToAsk reports just a change of whether the pointer should be held. The
// order of calls matters, because both objects carry state from one reading to the next.
struct Page {
  pc::MouseDriver driver;
  PagePointer pointer;

  // Service 4 places the pointer at cx, dx; service 7 limits its horizontal range to cx up to dx.
  void serve(std::uint16_t ax, int cx, int dx) {
    pc::Registers regs{.ax = ax, .cx = static_cast<std::uint16_t>(cx), .dx = static_cast<std::uint16_t>(dx)};
    driver.service(regs);
  }
  void moveTo(double x, double y, bool crossed = false) {
    pointer.follow(PageReading{.moved = true, .x = x, .y = y, .over = true, .crossed = crossed}, driver);
  }
  // Under the lock the page's position stands still, so x and y repeat lastX and lastY and the
  // motion is in dx and dy.
  void locked(double dx, double dy) {
    pointer.follow(PageReading{.moved = true, .x = lastX, .y = lastY, .locked = true, .dx = dx, .dy = dy, .over = true},
                   driver);
  }
  void still() { pointer.follow(PageReading{.x = lastX, .y = lastY, .over = true}, driver); }
  double lastX = 0, lastY = 0;
};

::testing::AssertionResult at(const pc::MouseDriver& driver, int x, int y) {
  if (driver.x() == x && driver.y() == y) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the game's pointer is at " << driver.x() << ", " << driver.y();
}

TEST(PagePointer, FreeTheGamesPointerStandsUnderThePagesPixel) {
  Page page;
  page.moveTo(100.7, 50.2);
  EXPECT_TRUE(at(page.driver, 100, 50));
  page.moveTo(639.9, 479.9);
  EXPECT_TRUE(at(page.driver, 639, 479));
  // lastX and lastY are 0 here, since moveTo does not set them; without the moved flag the
  // position in the reading must be ignored.
  page.still();
  EXPECT_TRUE(at(page.driver, 639, 479)) << "no motion, no move";
}

TEST(PagePointer, APlacementGoesOnFromTheGamesPlaceByTheHandsMotion) {
  Page page;
  page.moveTo(100.25, 50.25);
  page.serve(4, 300, 200);  // the game sets its pointer
  page.moveTo(110.25, 50.25);
  EXPECT_TRUE(at(page.driver, 310, 200)) << "ten pixels right of where the game put it";
  page.moveTo(120.25, 60.25);
  EXPECT_TRUE(at(page.driver, 320, 210));
  page.moveTo(-1, 60.25, true);  // out over the canvas's edge
  page.moveTo(5.5, 6.5, true);   // and back in
  EXPECT_TRUE(at(page.driver, 5, 6)) << "across the edge the page's pointer is the player's own again";
}

TEST(PagePointer, APlacementWhileThePointerIsElsewhereLeavesItThePlayers) {
  Page page;
  page.pointer.follow(PageReading{.moved = true, .x = -20, .y = 50, .over = false}, page.driver);
  page.serve(4, 300, 200);
  page.pointer.follow(PageReading{.moved = true, .x = -10, .y = 60, .over = false}, page.driver);
  EXPECT_TRUE(at(page.driver, 0, 60)) << "the page's pointer, clamped, as before the placement";
}

TEST(PagePointer, HeldOnlyTheMotionCountsAndWhatIsLeftWaits) {
  Page page;
  page.moveTo(100.5, 100.5);
  EXPECT_EQ(page.pointer.holdToAsk(page.driver), std::nullopt) << "free: nothing to ask";
  page.serve(7, 50, 600);  // a carried peg confines the pointer
  EXPECT_EQ(page.pointer.holdToAsk(page.driver), true);
  EXPECT_EQ(page.pointer.holdToAsk(page.driver), std::nullopt) << "asked once";
  page.lastX = 100.5, page.lastY = 100.5;
  // Four times 0.4 is 1.6: one pixel moves x from 100 to 101 and 0.6 waits. Four times -0.3 is
  // -1.2: y goes to 99 and -0.2 waits.
  for (int i = 0; i < 4; ++i) page.locked(0.4, -0.3);
  EXPECT_TRUE(at(page.driver, 101, 99)) << "1.6 and -1.2 canvas pixels";
  page.locked(0.4, 0);
  EXPECT_TRUE(at(page.driver, 102, 99)) << "the 0.6 left waited for the next motion";
  page.locked(0.5, 0);
  page.still();  // the lock lost (Esc): the carried half is forgotten
  // With the earlier half still counted this would make 1.0 and move x to 103.
  page.locked(0.5, 0);
  EXPECT_TRUE(at(page.driver, 102, 99)) << "a new hold carried the last one's half";
}

TEST(PagePointer, LettingGoTheGamesPointerGoesOnFromWhereTheHoldLeftIt) {
  Page page;
  page.moveTo(100.5, 100.5);
  page.serve(7, 50, 600);
  EXPECT_EQ(page.pointer.holdToAsk(page.driver), true);
  page.lastX = 100.5, page.lastY = 100.5;
  page.locked(30, 20);
  EXPECT_TRUE(at(page.driver, 130, 120));
  page.serve(7, 0, 639);  // the peg dropped
  EXPECT_EQ(page.pointer.holdToAsk(page.driver), false);
  page.still();
  // The page's pointer moved from 100.5 to 102.5, so 2 is added to the 130 the hold ended at.
  page.moveTo(102.5, 100.5);
  EXPECT_TRUE(at(page.driver, 132, 120)) << "on from the game's place, not from the page's";
}

}  // namespace
}  // namespace zwirbelix::test
