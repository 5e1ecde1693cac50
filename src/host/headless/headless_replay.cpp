/*
 * Turns a recorded replay into a HeadlessHost that starts at the recorded time and date and runs
 * the events as scripted actions.
 */
#include "host/headless/headless_replay.h"

#include <cstdio>

#include "host/shell/replay/player.h"

namespace zwirbelix {

std::string timeOfDayText(std::int64_t micros) {
  char text[32];
  // 43'205'500'000 microseconds give "12:00:05.500000"; minutes and seconds are taken modulo 60,
  // the hours are not wrapped.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%06lld", static_cast<long long>(micros / 3'600'000'000LL),
                static_cast<long long>(micros / 60'000'000 % 60), static_cast<long long>(micros / 1'000'000 % 60),
                static_cast<long long>(micros % 1'000'000));
  return text;
}

std::unique_ptr<HeadlessHost> replayHost(const Replay& replay) {
  auto host = std::make_unique<HeadlessHost>(timeOfDayText(replay.timeOfDayAtStartMicros), replay.dateAtStart);
  // No pauses in a replay: the host's time is the machine's.
  for (const ReplayEvent& event : replay.events) {
    // The event is captured by copy, as the action runs long after the loop variable is gone.
    host->at(event.micros, [event](Machine& m) { applyReplayEvent(m, event); });
  }
  // Without events the limit counts from time zero.
  const std::uint64_t last = replay.events.empty() ? 0 : replay.events.back().micros;
  host->setTimeLimit(last + kReplayAfterLastMicros);
  return host;
}

}  // namespace zwirbelix
