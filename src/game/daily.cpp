/*
 * Turns a finished game of the day's code into a line of the daily record and two lines of text
 * for the player. finishDailyGame reads the whole record, adds a line only if the date has none
 * yet, and writes the file back as a whole. The text helpers keep no state, and the date text
 * serves both as the record's key and as part of the printed result.
 */
#include "game/daily.h"

#include <cstdio>
#include <string_view>

#include "platform/files/file_path.h"
#include "platform/files/read_file.h"
#include "platform/files/replace_file.h"

namespace zwirbelix {

namespace {

// Years of days at a line each.
constexpr std::size_t kLongestDailyRecordBytes = 1u << 20;

}  // namespace

std::string dailyDateText(std::chrono::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()));
  return text;
}

// Seconds are padded to two digits, minutes are not: 2 and 5 give "2:05".
std::string dailyResultLine(std::chrono::year_month_day date, bool won, int rows, int minutes, int seconds) {
  char time[16];
  std::snprintf(time, sizeof time, "%d:%02d", minutes, seconds);
  const std::string what = won ? std::to_string(rows) + (rows == 1 ? " row" : " rows") : "not solved";
  return "Zwirbelix " + dailyDateText(date) + " · " + what + " · " + time;
}

// A row's colours count includes its places, so colours 3 and places 1 give one green and two red
// squares. Greens come first, so the order does not tell which holes were right.
std::string dailySquaresLine(const std::vector<RowScore>& rows) {
  std::string line;
  for (const RowScore& row : rows) {
    if (!line.empty()) line += ' ';
    if (row.colours == 0) line += "⬛";
    for (int i = 0; i < row.places; ++i) line += "🟩";
    for (int i = row.places; i < row.colours; ++i) line += "🟥";
  }
  return line;
}

void finishDailyGame(Game& g) {
  Machine& m = g.machine;
  const GameState& s = g.state;
  // Dereferenced unchecked: call this only when dailyDate is set, as rank does.
  const auto date = *m.gameOptions.dailyDate;
  const std::string day = dailyDateText(date);
  const int rows = s.gameWon ? s.currentRow : 0;
  const std::string path = inFolder(m.dataFolder, kDailyRecordName);
  FileCalls calls;
  std::string text;
  bool found = false;
  // After a failed read nothing is written, so a record that could not be read is not replaced by
  // a single line.
  if (const FileError error = readRegularFile(calls, path, {.bytes = kLongestDailyRecordBytes}, text, found)) {
    m.tell("cannot " + error.action + " the daily record: " + error.reason);
  } else {
    // The date counts only at the start of a line and with a space after it.
    const bool scoredAlready = text.starts_with(day + " ") || text.find("\n" + day + " ") != std::string::npos;
    if (scoredAlready) {
      m.tell("today's code was scored already: this game is not");
    } else {
      // Without this, a record lacking its last newline would get the new entry glued to its last
      // line.
      if (!text.empty() && !text.ends_with('\n')) text += '\n';
      char line[64];
      std::snprintf(line, sizeof line, "%s %d %d:%02d\n", day.c_str(), rows, s.elapsedMinutes, s.elapsedSeconds);
      text += line;
      if (const FileError error = replaceFile(calls, path, Replacement{.head = text}))
        m.tell("cannot " + error.action + " the daily record: " + error.reason);
    }
  }
  // Printed in every case, even if the game was not scored or the record failed.
  std::printf("%s\n%s\n", dailyResultLine(date, s.gameWon, rows, s.elapsedMinutes, s.elapsedSeconds).c_str(),
              dailySquaresLine(s.rowScores).c_str());
  std::fflush(stdout);
}

}  // namespace zwirbelix
