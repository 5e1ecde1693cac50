#pragma once
// The score file "quorz.dat": ten 25-byte records, read at start-up and
// replaced whole after a placed game.
#include <functional>
#include <string>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/file_path.h"
#include "platform/machine.h"
#include "platform/replace_file.h"
#include "scores/score_table.h"

namespace zwirbelix {

inline constexpr int kScoreRecords = 10;
inline constexpr int kScoreRecordBytes = 25;
inline constexpr int kScoreFileBytes = kScoreRecords * kScoreRecordBytes;

void loadScoreTable(Machine& m, ScoreTable& table, FileCalls& calls);
// Writes the table as it is.
void saveScoreTable(Machine& m, ScoreTable& table, FileCalls& calls);
// What a save does to the table the file holds when the save begins.
using ScoreTableUpdate = std::function<void(ScoreTable& now)>;
// Under a lock every such save honours, reads the table the file holds now
// (another game may have saved since this one read known, the table as it
// was then), applies the update to it and writes it; table becomes what was
// written. Where the file cannot be locked, table is written as it is. The
// host hears of it before and after.
void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update,
                    FileCalls& calls);
void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update);

// The numeric value of a text: the decimal number after leading spaces, 0 when there is none.
int numericValue(std::string_view text);
ScoreEntry defaultScoreEntry(Machine& m);
// A record by the write rule: each text left-aligned in its field, cut or filled with spaces.
std::string scoreRecord(const ScoreEntry& entry);

}  // namespace zwirbelix
