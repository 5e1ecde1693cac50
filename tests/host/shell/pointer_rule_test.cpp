// The pointer rule both hosts follow: when the player's pointer goes to the
// game's, when held motion starts afresh, and how held motion carries.
#include "host/shell/pointer_rule.h"

#include <gtest/gtest.h>

#include "pc/interrupts.h"
#include "pc/mouse_driver.h"

namespace zwirbelix::test {
namespace {

// Calls the driver as the game would through the mouse interrupt: ax picks the function, where 4
// places the pointer, 7 sets its horizontal range and 8 its vertical one, with the values in cx
// and dx.
void serve(pc::MouseDriver& driver, std::uint16_t ax, int cx = 0, int dx = 0) {
  pc::Registers regs{.ax = ax, .cx = static_cast<std::uint16_t>(cx), .dx = static_cast<std::uint16_t>(dx)};
  driver.service(regs);
}

TEST(PointerRule, WarpsOnLettingGoAndAfterAPlacementWhileOverTheWindow) {
  pc::MouseDriver driver;
  PointerRule rule;
  EXPECT_TRUE(rule.pass(driver, false, true).warp) << "the first pass takes up the driver's reset";
  EXPECT_FALSE(rule.pass(driver, false, true).warp) << "nothing new";
  serve(driver, 4, 100, 100);
  EXPECT_FALSE(rule.pass(driver, false, false).warp) << "placed while the player's pointer was elsewhere";
  // A pass takes note of a placement even when it does not warp, so the pointer coming back to the
  // window later is not thrown to an old place.
  EXPECT_FALSE(rule.pass(driver, false, true).warp) << "that placement was passed by";
  serve(driver, 4, 100, 100);
  EXPECT_FALSE(rule.pass(driver, true, true).warp) << "placed while held: no warp until let go";
  EXPECT_FALSE(rule.pass(driver, true, true).warp);
  EXPECT_TRUE(rule.pass(driver, false, true).warp) << "let go";
  EXPECT_FALSE(rule.pass(driver, false, true).warp);
  EXPECT_FALSE(rule.pass(driver, true, true).warp);
  // Letting go is used up by this pass in the same way as a placement.
  EXPECT_FALSE(rule.pass(driver, false, false).warp) << "let go while the player's pointer is elsewhere";
}

TEST(PointerRule, HeldMotionStartsAfreshEachTimeTheHoldBegins) {
  pc::MouseDriver driver;
  PointerRule rule;
  EXPECT_FALSE(rule.pass(driver, false, true).holdBegins);
  EXPECT_TRUE(rule.pass(driver, true, true).holdBegins);
  EXPECT_FALSE(rule.pass(driver, true, true).holdBegins);
  EXPECT_FALSE(rule.pass(driver, false, true).holdBegins);
  // The hold begins at the first held pass after one not held, whether or not the pointer is over
  // the window.
  EXPECT_TRUE(rule.pass(driver, true, false).holdBegins);
}

TEST(PointerRule, WantsTheHoldExactlyWhileTheGameConfinesThePointer) {
  pc::MouseDriver driver;
  EXPECT_FALSE(PointerRule::wantsHold(driver));
  // One narrowed axis is enough. 100 to 500 confines the pointer sideways, 0 to 639 gives back the
  // full width, and 0 to 200 then confines it in height alone.
  serve(driver, 7, 100, 500);
  EXPECT_TRUE(PointerRule::wantsHold(driver));
  serve(driver, 7, 0, 639);
  EXPECT_FALSE(PointerRule::wantsHold(driver));
  serve(driver, 8, 0, 200);
  EXPECT_TRUE(PointerRule::wantsHold(driver));
}

// Whole pixels passed on toward zero, the rest kept: in exact window
// fractions (the desktop) and in a page's doubles alike.
TEST(CarriedMotion, PassesWholePixelsAndKeepsTheRest) {
  // The scale is 640 game pixels to 1920 window units. 1280 gives 0 with 1280 kept, and 640 more
  // makes 1920, which is 1 with nothing left. Leftwards, -1280 gives 0, and the second makes
  // -2560, which is -1 with -640 kept.
  CarriedMotion<long> exact;
  EXPECT_EQ(exact.step(2 * 640, 1920), 0);
  EXPECT_EQ(exact.step(1 * 640, 1920), 1);
  EXPECT_EQ(exact.step(-2 * 640, 1920), 0);
  EXPECT_EQ(exact.step(-2 * 640, 1920), -1) << "leftwards, truncated toward zero";
  // Quarters are exact in binary, so the sums are too: 0.75 twice is 1.5, passing 1 and keeping
  // 0.5. Then -0.75 leaves -0.25, -0.5 leaves -0.75, and another -0.5 reaches -1.25, which passes
  // -1.
  CarriedMotion<double> page;
  EXPECT_EQ(page.step(0.75, 1.0), 0);
  EXPECT_EQ(page.step(0.75, 1.0), 1);
  EXPECT_EQ(page.step(-0.75, 1.0), 0);
  EXPECT_EQ(page.step(-0.5, 1.0), 0);
  EXPECT_EQ(page.step(-0.5, 1.0), -1);
  page.reset();
  EXPECT_EQ(page.step(0.75, 1.0), 0) << "the rest before the reset still counted";
}

}  // namespace
}  // namespace zwirbelix::test
