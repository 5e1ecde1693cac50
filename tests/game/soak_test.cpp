// The whole program, cycle after cycle, played by a seeded random player on
// the headless host: title, game, ending, ranking and name entry where placed,
// score board, prompt, "Y" (and "N" at the last). Keys and clicks come at odd
// moments, and the last clock tick is steered into every kind of step.
//
//   ZW_SOAK_CYCLES  how many cycles (default 300)
//   ZW_SOAK_SEED    the player's seed (default fixed); a failure names its
//                   seed and cycle, and the same two replay it
//   ZW_SOAK_KEEP_GOING=1  counts the faults and plays on instead of stopping
//                   at the first
//
// The player is support/soak_player.h; tools/soak N runs any number under the
// sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own entry point (its headers do not come with every compiler).
extern "C" void __sanitizer_set_death_callback(void (*callback)());
#define ZW_SOAK_ASAN 1
#endif

#include "support/files.h"
#include "support/soak_player.h"

namespace zwirbelix::test {
namespace {

constexpr std::int64_t kMemorySlackBytes = 64 * 1024;
// From this many cycles on, every kind of step and every odd moment must have been hit.
constexpr int kCoverageCycles = 200;

std::uint64_t environmentNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

TEST(Soak, WholeCyclesOnSeededRandomInput) {
  const std::uint64_t seed = environmentNumber("ZW_SOAK_SEED", 20261223);
  const int cycles = static_cast<int>(std::max<std::uint64_t>(1, environmentNumber("ZW_SOAK_CYCLES", 300)));
  gSeed = seed;
#ifdef ZW_SOAK_ASAN
  __sanitizer_set_death_callback(tellSeedAndCycle);
#endif
  ScratchDirectory dir;  // for the score file
  const std::string start = timeOfDayFor(seed);
  SoakPlayer player(seed, cycles, start);
  if (environmentNumber("ZW_SOAK_KEEP_GOING", 0) != 0) player.keepGoing();
  int status = -1;
  try {
    status = player.run();
  } catch (const SoakFailure& failure) {
    FAIL() << failure.what;
  } catch (const std::exception& e) {
    tellSeedAndCycle();
    FAIL() << "the program ended by " << e.what();
  }
  const Stats& st = player.stats();
  std::printf("soak: seed %llu, %d cycles from %s, %.1f virtual hours\n", static_cast<unsigned long long>(seed),
              player.cycles(), start.c_str(), st.virtualHours);
  std::printf("soak: endings");
  for (std::size_t i = 0; i < st.endings.size(); ++i) std::printf(" %s %d,", kEndingNames[i], st.endings[i]);
  std::printf("\nsoak: the last tick came");
  for (std::size_t i = 0; i < st.lastTickSteps.size(); ++i) std::printf(" %s %d,", kStepNames[i], st.lastTickSteps[i]);
  std::printf("\nsoak: odd keys");
  for (std::size_t i = 0; i < st.oddKeys.size(); ++i) std::printf(" %s %d,", kMomentNames[i], st.oddKeys[i]);
  std::printf("\nsoak: %d name entries, %d placed, %d bursts, %d games over midnight, %d score-file checks\n",
              st.nameEntries, st.placed, st.bursts, st.midnightGames, st.scoreChecks);

  for (const std::string& failure : player.failures()) ADD_FAILURE() << failure;
  EXPECT_EQ(player.failureCount(), 0) << "seed " << seed << ": faults found (the first " << player.failures().size()
                                      << " are listed)";
  EXPECT_EQ(status, 0) << "seed " << seed;
  EXPECT_EQ(player.cycles(), cycles) << "seed " << seed;
  EXPECT_EQ(st.scoreChecks, cycles) << "seed " << seed;
  if (player.memoryAtFirst() && player.memoryAtLast()) {
    const std::int64_t growth = *player.memoryAtLast() - *player.memoryAtFirst();
    std::printf("soak: allocated at cycle %d %lld bytes, at cycle %d %lld bytes\n", kMemoryFirstCycle,
                static_cast<long long>(*player.memoryAtFirst()), cycles,
                static_cast<long long>(*player.memoryAtLast()));
    EXPECT_LE(growth, kMemorySlackBytes) << "seed " << seed << ": memory grew from cycle " << kMemoryFirstCycle
                                         << " to cycle " << cycles;
  }
  if (cycles >= kCoverageCycles) {
    for (std::size_t i = 0; i < st.lastTickSteps.size(); ++i) {
      EXPECT_GT(st.lastTickSteps[i], 0) << "seed " << seed << ": the last tick never came while " << kStepNames[i];
    }
    for (std::size_t i = 0; i < st.endings.size(); ++i) {
      EXPECT_GT(st.endings[i], 0) << "seed " << seed << ": no game ended " << kEndingNames[i];
    }
    for (std::size_t i = 0; i < st.oddKeys.size(); ++i) {
      EXPECT_GT(st.oddKeys[i], 0) << "seed " << seed << ": no key came during " << kMomentNames[i];
    }
    EXPECT_GT(st.nameEntries, 0) << "seed " << seed;
  }
}

}  // namespace
}  // namespace zwirbelix::test
