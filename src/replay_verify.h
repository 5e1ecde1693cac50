#pragma once
// A recorded game played back on the headless host as fast as it simulates,
// and what came of it: shared by the headless program, its tests and its benchmark.
#include <functional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/shell/replay/replay_format.h"
#include "platform/machine.h"

namespace zwirbelix {

// One game the replay played to its ending.
struct GameOutcome {
  bool won = false;
  int rows = 0;  // rows scored: the winning one counts
  int minutes = 0, seconds = 0;
  int place = 0;  // in the ten best, 0 for none
  bool operator==(const GameOutcome&) const = default;
};

struct ReplayOutcome {
  int status = 0;         // the program's exit status
  bool cutShort = false;  // the program still waited for the player after the last event
  std::vector<GameOutcome> games;
};

// Plays replay with its game files in dataFolder; prepare may set up the host
// and the machine (a present hook, the environment) before the program runs,
// and finish look at them once it has ended.
using ReplayStep = std::function<void(HeadlessHost&, Machine&)>;
ReplayOutcome verifyReplay(const Replay& replay, const std::string& dataFolder, const ReplayStep& prepare = {},
                           const ReplayStep& finish = {});

// One line a game: "won in 4 rows, 2:31, place 3" or "lost ... no place".
std::string outcomeText(const GameOutcome& game);

}  // namespace zwirbelix
