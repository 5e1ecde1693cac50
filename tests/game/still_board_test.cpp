// A board left alone: the program must sleep between the moments that
// matter (the clock event, the script's input), not look around at every
// clock tick.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "game/start_up.h"
#include "host/headless/headless_host.h"
#include "platform/machine.h"

namespace zwirbelix::test {
namespace {

constexpr std::uint64_t kSecond = 1'000'000;

struct Reading {
  std::uint64_t idles = 0;
  int clockTicks = 0;
  std::optional<IdleLoop> loop;
};

TEST(StillBoard, AMinuteLeftAloneWakesForTheClockEventAndLittleElse) {
  HeadlessHost host("14:00:00");
  Machine machine(host);
  machine.environment.inheritProcess = false;
  machine.environment.values["BLASTER"] = "A220 I5 D1";
  host.pressKeyAt(kSecond, " ");  // ends the title screen

  Game* game = nullptr;
  std::optional<IdleLoop> lastLoop;
  Reading from, to;
  const auto read = [&](Reading& r) {
    r.idles = host.idles();
    r.clockTicks = game ? game->state.clockTicks : -1;
    r.loop = lastLoop;
  };
  // By 20 s the board is drawn and its opening words said.
  host.at(20 * kSecond, [&](Machine&) { read(from); });
  host.at(80 * kSecond, [&](Machine&) { read(to); });
  host.setTimeLimit(81 * kSecond);
  RunWatch watch;
  watch.gameCreated = [&](Game& g) {
    game = &g;
    g.onLoopIdle = [&](IdleLoop loop) { lastLoop = loop; };
  };
  EXPECT_EQ(runProgram(machine, watch), 124) << "cut short at the time limit";

  EXPECT_EQ(from.loop, IdleLoop::Input);
  EXPECT_EQ(to.loop, IdleLoop::Input);
  EXPECT_EQ(to.clockTicks - from.clockTicks, 6) << "the clock event every 10 s";
  // A clock tick is 65536 / 1193182 s: a minute of them would be 1092 idles.
  EXPECT_LT(to.idles - from.idles, 150u);
}

}  // namespace
}  // namespace zwirbelix::test
