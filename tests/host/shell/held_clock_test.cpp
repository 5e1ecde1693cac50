// The held clock: the host's time with the paused spans taken out.
#include "host/shell/held_clock.h"

#include <gtest/gtest.h>

namespace zwirbelix::test {
namespace {

TEST(HeldClock, StandsStillWhileHeldAndGoesOnFromThere) {
  HeldClock clock;
  EXPECT_EQ(clock.micros(500), 500u);
  clock.hold(1'000);
  clock.hold(1'500);  // still the first hold
  EXPECT_EQ(clock.micros(9'000), 1'000u);
  clock.release(4'000);
  EXPECT_EQ(clock.micros(4'000), 1'000u);
  EXPECT_EQ(clock.micros(4'250), 1'250u);
  EXPECT_EQ(clock.hostMicros(1'250), 4'250u);
  clock.release(9'000);  // not held: nothing
  clock.hold(5'000);
  clock.release(4'000);  // a reading from before the hold adds nothing
  EXPECT_EQ(clock.heldMicros(), 3'000u);
  EXPECT_EQ(clock.micros(6'000), 3'000u);
}

// A replay's pace: the machine's time from the change on runs at quarters / 4
// of the host's, what went by before stays, and a hold still stands it still.
TEST(HeldClock, APaceRunsTheTimeFasterOrSlowerFromItsChange) {
  HeldClock clock;
  clock.setPace(1'000, 32);  // 8x
  EXPECT_EQ(clock.micros(1'000), 1'000u);
  EXPECT_EQ(clock.micros(1'100), 1'800u);
  EXPECT_EQ(clock.hostMicros(1'800), 1'100u);
  EXPECT_EQ(clock.hostMicros(1'801), 1'101u);  // rounded up: reached by then
  clock.hold(2'000);                           // machine at 9'000
  EXPECT_EQ(clock.micros(5'000), 9'000u);
  clock.setPace(3'000, 1);  // 1/4x, set while held
  EXPECT_EQ(clock.micros(3'500), 9'000u);
  clock.release(4'000);
  EXPECT_EQ(clock.micros(4'000), 9'000u);
  EXPECT_EQ(clock.micros(4'400), 9'100u);
  EXPECT_EQ(clock.hostMicros(9'100), 4'400u);
  clock.setPace(4'400, HeldClock::kRealPace);
  EXPECT_EQ(clock.micros(5'400), 10'100u);
  EXPECT_EQ(clock.hostMicros(10'100), 5'400u);
  EXPECT_EQ(clock.pace(), HeldClock::kRealPace);
  clock.setPace(6'000, 0);  // no such pace: nothing
  EXPECT_EQ(clock.micros(6'000), 10'700u);
}

}  // namespace
}  // namespace zwirbelix::test
