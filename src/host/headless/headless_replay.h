#pragma once
// A recorded game on the headless host: the host starts at the recorded time
// of day and date, and the script feeds each event at its moment.
#include <memory>
#include <string>

#include "host/headless/headless_host.h"
#include "host/shell/replay/replay_format.h"

namespace zwirbelix {

// How long a replay's program may go on after its last event before it is cut short.
inline constexpr std::uint64_t kReplayAfterLastMicros = 3600ULL * 1'000'000;

// "HH:MM:SS.ffffff", as the host takes its start.
std::string timeOfDayText(std::int64_t micros);
// A host for the replay, its events in its script and its time limit set.
std::unique_ptr<HeadlessHost> replayHost(const Replay& replay);

}  // namespace zwirbelix
