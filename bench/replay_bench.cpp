// How many recorded games --verify plays back a second: the timed-out game of
// game_bench recorded once, then read from its text and replayed, beside the
// same game played from its script. Target: at least 200 a second.
// And what recording costs: the same game, the pointer moving all along, played
// with and without a recorder in interleaved rounds. Target: no measurable time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "game/start_up.h"
#include "host/headless/headless_host.h"
#include "host/shell/replay/recorder.h"
#include "host/shell/replay/replay_format.h"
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

// The timed-out game with the pointer nudged to and fro every 20 ms of it: a
// player who never leaves the mouse alone, and the most a recorder must take in.
double playedMillis(bool recording) {
  HeadlessHost host("14:00:00");
  host.pressKeyAt(kSecondMicros, " ");
  for (std::uint64_t at = 2 * kSecondMicros, n = 0; at < kGameMicros; at += 20'000, ++n)
    host.moveMouseByAt(at, n % 2 == 0 ? 1 : -1, 0);
  for (std::uint64_t at = kGameMicros + 10 * kSecondMicros; at < kGameMicros + 120 * kSecondMicros; at += kSecondMicros)
    host.pressKeyAt(at, "n");
  Machine machine(host);
  machine.environment.inheritProcess = false;
  const auto start = std::chrono::steady_clock::now();
  std::optional<Recorder> recorder;
  if (recording) recorder.emplace(machine, "bench");
  if (runProgram(machine) != 0) return -1;
  if (recording && recorder->events() < 30'000) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void recordingCost(benchmark::State& state) {
  constexpr int kRounds = 9;
  std::vector<double> off, on;
  for (auto _ : state) {
    // Each round both ways, which goes first taking turns, so that a machine
    // growing busier weighs on both alike.
    for (int round = 0; round < kRounds; ++round) {
      for (const bool recording : {round % 2 == 0, round % 2 != 0}) {
        const double millis = playedMillis(recording);
        if (millis < 0) {
          state.SkipWithError("the game did not run out of time and end, or the recorder missed its events");
          return;
        }
        (recording ? on : off).push_back(millis);
      }
    }
  }
  state.counters["off_ms"] = median(off);
  state.counters["on_ms"] = median(on);
  state.counters["on_per_off"] = median(on) / median(off);
}
BENCHMARK(recordingCost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace zwirbelix
