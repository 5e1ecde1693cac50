#pragma once
// One record of the score file: where each field lies in its 25 bytes, and
// the rules the texts in them follow, so that comparing two time texts
// character by character compares the times.
#include <string>
#include <string_view>

#include "scores/score_table.h"

namespace zwirbelix {

inline constexpr int kScoreRecordBytes = 25;

// A number as the records write it: a space, then the digits (" 7").
std::string numberText(int n);
// A time text of four characters (" 3 7") made five (" 3 07"), the order kept.
std::string normalizeTimeText(std::string time);
// The time text of a game: " m ss" under ten minutes, "mm ss" from ten on, so
// that character order stays the order of time.
std::string gameTimeText(int minutes, int seconds);
// The numeric value of a text: the decimal number after leading spaces, 0 when there is none.
int numericValue(std::string_view text);

// A record by the write rule: each text left-aligned in its field, cut or filled with spaces.
std::string scoreRecord(const ScoreEntry& entry);
// The entry a record of kScoreRecordBytes holds, each field as it lies.
ScoreEntry scoreEntryOf(std::string_view record);

}  // namespace zwirbelix
