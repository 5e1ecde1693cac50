/*
 * Converts a score entry to and from its fixed-width record and makes the number and time texts
 * that go into it. Writing and reading walk the same field table, so the two cannot disagree on
 * the layout.
 */
#include "scores/score_record.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace zwirbelix {

namespace {

struct Field {
  std::string ScoreEntry::*text;
  int offset;
  int width;
};
// Each offset is the previous offset plus its width, and the last field ends at 24 + 1 = 25,
// kScoreRecordBytes; a changed width shifts every field after it.
constexpr std::array<Field, 5> kFields{{
    {&ScoreEntry::name, 0, 7},
    {&ScoreEntry::date, 7, 10},
    {&ScoreEntry::time, 17, 5},
    {&ScoreEntry::attempts, 22, 2},
    {&ScoreEntry::outcome, 24, 1},
}};

}  // namespace

std::string numberText(int n) { return " " + std::to_string(n); }

std::string normalizeTimeText(std::string time) {
  if (time.size() < 5) time += ' ';
  // The space added to " 3 7" sorts below '0' and so marks a lone seconds digit: '7' moves to the
  // end, '0' takes its place.
  if (time.size() >= 5 && static_cast<unsigned char>(time[4]) < '0') {
    time[4] = time[3];
    time[3] = '0';
  }
  return time;
}

std::string gameTimeText(int minutes, int seconds) {
  if (minutes < 10) return normalizeTimeText(numberText(minutes) + numberText(seconds));
  char text[8];
  std::snprintf(text, sizeof text, "%02d %02d", std::min(minutes, 99), std::clamp(seconds, 0, 59));
  return text;
}

int numericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int value = 0;
  // Stopping at 100000000 keeps the result at 999999999 or less, within a 32-bit int.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100'000'000; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::string scoreRecord(const ScoreEntry& entry) {
  std::string record(kScoreRecordBytes, ' ');
  for (const Field& field : kFields) {
    const std::string& text = entry.*field.text;
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(field.width)),
                record.begin() + field.offset);
  }
  return record;
}

// Padding stays in the texts: a name written as "ab" comes back with five spaces behind it.
ScoreEntry scoreEntryOf(std::string_view record) {
  ScoreEntry entry;
  for (const Field& field : kFields) {
    entry.*field.text =
        std::string(record.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width)));
  }
  return entry;
}

}  // namespace zwirbelix
