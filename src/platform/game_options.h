#pragma once
// Opt-in modes that change the game's own code: set by the program before
// the game starts, read by game/, off by default so that a game is exactly
// as it always was.
#include <chrono>
#include <optional>

namespace zwirbelix {

struct GameOptions {
  // The day's code: the code comes from this date (UTC), the same for everyone
  // that day, and the game is kept out of the ten best.
  std::optional<std::chrono::year_month_day> dailyDate;
  bool operator==(const GameOptions&) const = default;
};

}  // namespace zwirbelix
