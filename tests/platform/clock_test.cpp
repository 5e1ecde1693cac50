#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "platform/clock.h"

namespace zwirbelix {
namespace {

TEST(Clock, WaitEndsAtNextTick) {
  HeadlessHost host("14:00:00");
  Machine m(host);
  const float t0 = clockSeconds(m);
  waitSeconds(m, 0.01);
  EXPECT_GT(clockSeconds(m), t0);
  EXPECT_LE(host.nowMicros(), 55'000u);
}

}  // namespace
}  // namespace zwirbelix
