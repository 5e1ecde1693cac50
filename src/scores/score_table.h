#pragma once
// The high-score table: ten entries, best first, each field a text as the
// score file holds it.
#include <string>

#include "platform/one_based.h"

namespace zwirbelix {

struct ScoreEntry {
  std::string name, date, time, attempts, outcome;
  bool operator==(const ScoreEntry&) const = default;
};
using ScoreTable = OneBased<ScoreEntry, 10>;

}  // namespace zwirbelix
