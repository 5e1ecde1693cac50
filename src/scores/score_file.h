#pragma once
// The score file "quorz.dat": ten 25-byte records, read at start-up and
// replaced whole after a placed game. Loading, seeding and saving are plain
// steps on the replacing module that return what failed; the game's calls at
// the end of this header say it, once, and stop.
#include <functional>
#include <string>

#include "platform/files/file_calls.h"
#include "platform/machine.h"
#include "scores/score_record.h"
#include "scores/score_table.h"

namespace zwirbelix {

inline constexpr const char* kScoreFileName = "quorz.dat";
inline constexpr int kScoreRecords = 10;
inline constexpr int kScoreFileBytes = kScoreRecords * kScoreRecordBytes;

// Today's date as the records write it, asked for only when the file is seeded.
using TodayDate = std::function<std::string()>;
// What a save does to the table the file holds when the save begins.
using ScoreTableUpdate = std::function<void(ScoreTable& now)>;

// The steps take the file's path: kScoreFileName in the machine's data folder.
// Reads the table; a file missing or holding too few records is seeded and
// written at once. A table a placed game could not be saved into is an error
// too, so that it stops the game before it is played.
FileError loadScoreFile(FileCalls& calls, const std::string& path, ScoreTable& table, const TodayDate& today);
// Writes the table as it is.
FileError saveScoreFile(FileCalls& calls, const std::string& path, ScoreTable& table);
// Under a lock every such save honours, reads the table the file holds now
// (another game may have saved since this one read known, the table as it
// was then), applies the update to it and writes it; table becomes what was
// written. While someone else holds the lock, keepWaiting is asked between
// tries (none: tried once); where it gives up, lockBusy says so. Without the
// lock, whether held elsewhere or not to be had on this file system, the
// table is read and updated all the same, just before it is written.
FileError updateScoreFile(FileCalls& calls, const std::string& path, ScoreTable& table, const ScoreTable& known,
                          const ScoreTableUpdate& update, const TodayDate& today,
                          const std::function<bool()>& keepWaiting = {}, bool* lockBusy = nullptr);

// The game's calls, on the file in the machine's data folder: each one's
// failure is said once, on the screen and on standard error, as
// "quorz.dat: cannot <action>: <reason>" (the plain name), and after a
// pause the program ends. The shared save tells the host before and after,
// waits a few seconds at most for a lock another program holds, keeping the
// window answering, and then saves without it and says so in one line.
void loadScoreTable(Machine& m, ScoreTable& table, FileCalls& calls);
void loadScoreTable(Machine& m, ScoreTable& table);
void saveScoreTable(Machine& m, ScoreTable& table, FileCalls& calls);
void saveScoreTable(Machine& m, ScoreTable& table);
void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update,
                    FileCalls& calls);
void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update);

}  // namespace zwirbelix
