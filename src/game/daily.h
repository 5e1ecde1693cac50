#pragma once
// The day's code: one code for everyone on a date (UTC), its games kept apart
// from the ten best in a small record of their own, one scored game a day.
#include <chrono>
#include <string>
#include <vector>

#include "game/game.h"

namespace zwirbelix {

// The daily record beside the score table: a line per scored day,
// "YYYY-MM-DD ROWS M:SS" (ROWS 0: not solved).
inline constexpr const char* kDailyRecordName = "zwirbelix-daily.txt";

// "YYYY-MM-DD": what the day's code is drawn from (Random::seedWithText).
std::string dailyDateText(std::chrono::year_month_day date);

// "Zwirbelix 2027-01-05 · 4 rows · 2:31" ("not solved" in place of the rows).
std::string dailyResultLine(std::chrono::year_month_day date, bool won, int rows, int minutes, int seconds);
// A row's squares as text, rows split by spaces: 🟩 for a peg in place, 🟥
// for a colour in the code out of place, ⬛ for a row with neither.
std::string dailySquaresLine(const std::vector<RowScore>& rows);

// At a scored end of a day's game: the record gets its line unless the day
// has one already (the game is then said to be unscored), and the result's
// two lines go to standard output.
void finishDailyGame(Game& g);

}  // namespace zwirbelix
