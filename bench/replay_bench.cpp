// How many recorded games --verify plays back a second: the timed-out game of
// game_bench recorded once, then read from its text and replayed, beside the
// same game played from its script. Target: at least 200 a second.
#include <benchmark/benchmark.h>

#include <string>

#include "game/start_up.h"
#include "host/headless/headless_host.h"
#include "host/shell/recorder.h"
#include "host/shell/replay_format.h"
#include "platform/machine.h"
#include "replay_verify.h"

namespace zwirbelix {
namespace {

constexpr std::uint64_t kSecondMicros = 1'000'000;
constexpr std::uint64_t kGameMicros = 630 * kSecondMicros;

// The game as game_bench plays it, recorded, and a few moves of the pointer in it.
std::string recordedGame() {
  HeadlessHost host("14:00:00");
  host.pressKeyAt(kSecondMicros, " ");
  for (int i = 0; i < 20; ++i) host.moveMouseByAt(3 * kSecondMicros + i * 10'000, 2, 1);
  for (std::uint64_t at = kGameMicros + 10 * kSecondMicros; at < kGameMicros + 120 * kSecondMicros; at += kSecondMicros)
    host.pressKeyAt(at, "n");
  Machine machine(host);
  machine.environment.inheritProcess = false;
  Recorder recorder(machine, "bench");
  runProgram(machine);
  return formatReplay(recorder.replay());
}

void verifiedGame(benchmark::State& state) {
  const std::string text = recordedGame();
  for (auto _ : state) {
    std::string error;
    const auto replay = parseReplay(text, error);
    if (!replay) {
      state.SkipWithError(error.c_str());
      break;
    }
    const ReplayOutcome outcome =
        verifyReplay(*replay, "", [](HeadlessHost&, Machine& m) { m.environment.inheritProcess = false; });
    if (outcome.status != 0 || outcome.games.size() != 1) {
      state.SkipWithError("the replay did not play its game to the end");
      break;
    }
  }
  state.counters["games_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(verifiedGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zwirbelix
