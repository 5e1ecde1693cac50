// How many whole games the headless host plays a second: a game left alone
// until its 10 min 30 s are up, then the score board and "N" at the prompt.
// Target: at least 150 a second.
#include <benchmark/benchmark.h>

#include "game/start_up.h"
#include "host/headless/headless_host.h"
#include "platform/machine.h"

namespace zwirbelix {
namespace {

constexpr std::uint64_t kSecondMicros = 1'000'000;
constexpr std::uint64_t kGameMicros = 630 * kSecondMicros;

void timedOutGame(benchmark::State& state) {
  for (auto _ : state) {
    HeadlessHost host("14:00:00");
    host.pressKeyAt(kSecondMicros, " ");  // ends the title screen
    // Once the time is up: any key ends the score board, "n" the prompt.
    for (std::uint64_t at = kGameMicros + 10 * kSecondMicros; at < kGameMicros + 120 * kSecondMicros;
         at += kSecondMicros)
      host.pressKeyAt(at, "n");
    Machine machine(host);
    machine.environment.inheritProcess = false;
    const int status = runProgram(machine);
    if (status != 0 || host.nowMicros() < kGameMicros) {
      state.SkipWithError("the game did not run out of time and end");
      break;
    }
  }
  state.counters["games_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(timedOutGame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zwirbelix
