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

}  // namespace
}  // namespace zwirbelix::test
