#include "scores/score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/clock.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_path.h"
#include "platform/files/read_file.h"
#include "platform/files/replace_file.h"
#include "platform/unwind.h"

namespace zwirbelix {

namespace {

// Fewer complete records than this and the file is seeded afresh.
constexpr int kRecordsKept = 8;
constexpr int kErrorPauseSeconds = 5;
// How long a save waits for a lock another program holds before it saves without.
constexpr std::uint64_t kLockWaitMicros = 5'000'000;

std::string recordsOf(const ScoreTable& table) {
  std::string records;
  for (std::size_t k = 1; k <= ScoreTable::size(); ++k) records += scoreRecord(table(k));
  return records;
}

// The ten records, the bytes after them kept.
FileError writeScoreFile(FileCalls& calls, const std::string& path, const ScoreTable& table) {
  const std::string records = recordsOf(table);
  return replaceFile(calls, path, Replacement{.head = records, .keepTail = true, .newFileMode = 0666});
}

// The bytes the file begins with: its ten records and never more, whatever follows them.
constexpr ReadLimit kRecordsRead{.bytes = kScoreFileBytes, .longerRefused = false};

// The records held in bytes into table; shortAt is the first record the
// bytes hold only in part or not at all (0 for none).
void parseRecords(std::string_view bytes, ScoreTable& table, int& shortAt) {
  table = ScoreTable{};
  shortAt = 0;
  for (int k = 1; k <= kScoreRecords && shortAt == 0; ++k) {
    std::array<char, kScoreRecordBytes> record{};
    const std::string_view part =
        bytes.substr(std::min(bytes.size(), std::size_t{kScoreRecordBytes} * (k - 1)), kScoreRecordBytes);
    std::copy(part.begin(), part.end(), record.begin());
    table(static_cast<std::size_t>(k)) = scoreEntryOf(std::string_view(record.data(), record.size()));
    if (part.size() < kScoreRecordBytes) shortAt = k;
  }
}

bool needsSeeding(int shortAt) { return shortAt >= 1 && shortAt <= kRecordsKept; }

// Every place filled with the record a new file starts with.
void seed(ScoreTable& table, const TodayDate& today) {
  const ScoreEntry entry{.name = "QUA-PIX", .date = today(), .time = " 9 50", .attempts = "7", .outcome = "0"};
  for (auto& e : table.items) e = entry;
}

void normalizeTimes(ScoreTable& table) {
  for (auto& entry : table.items) entry.time = normalizeTimeText(entry.time);
}

// The one place a failure of the score file is said; no failure, nothing said.
void stopOnFileError(Machine& m, const FileError& error) {
  if (!error) return;
  const std::string line = std::string(kScoreFileName) + ": cannot " + error.action + ": " + error.reason;
  std::fprintf(stderr, "%s\n", line.c_str());
  m.canvas.printLine(line);
  try {
    sleepSeconds(m, kErrorPauseSeconds);
  } catch (const ProgramExit& exit) {
    // Closing the window during the pause ends it early, but the error stands.
    throw ProgramExit{exit.status == 0 ? 1 : exit.status};
  }
  throw ProgramExit{1};
}

std::string scoreFilePath(const Machine& m) { return inFolder(m.dataFolder, kScoreFileName); }

TodayDate todayOf(Machine& m) {
  return [&m] { return todayDate(m); };
}

// Tells the machine that a shared file is about to be read and written, and
// that it is done, in pairs whatever happens between.
class SharedFileUpdate {
 public:
  explicit SharedFileUpdate(Machine& m) : m_(m) { m_.beginSharedFileUpdate(); }
  ~SharedFileUpdate() { m_.endSharedFileUpdate(); }
  SharedFileUpdate(const SharedFileUpdate&) = delete;
  SharedFileUpdate& operator=(const SharedFileUpdate&) = delete;

 private:
  Machine& m_;
};

}  // namespace

FileError loadScoreFile(FileCalls& calls, const std::string& path, ScoreTable& table, const TodayDate& today) {
  int shortAt = 1;  // no file: as short as it gets
  table = ScoreTable{};
  std::string bytes;
  bool found = false;
  if (FileError e = readRegularFile(calls, path, kRecordsRead, bytes, found)) return e;
  if (found) parseRecords(bytes, table, shortAt);
  if (needsSeeding(shortAt)) {
    seed(table, today);
    if (FileError e = writeScoreFile(calls, path, table)) return e;
  } else if (FileError e = checkReplaceable(calls, path)) {
    // A table that could not take a placed game stops the game before it is played.
    return e;
  }
  normalizeTimes(table);
  return {};
}

FileError saveScoreFile(FileCalls& calls, const std::string& path, ScoreTable& table) {
  normalizeTimes(table);
  return writeScoreFile(calls, path, table);
}

// The table the file holds now, the update applied, written; under the
// file's lock where it can be had, released on return, before anything is
// said. Without it the table is read all the same, just before the write, so
// that only saves overlapping within the write itself can collide.
FileError updateScoreFile(FileCalls& calls, const std::string& path, ScoreTable& table, const ScoreTable& known,
                          const ScoreTableUpdate& update, const TodayDate& today,
                          const std::function<bool()>& keepWaiting, bool* lockBusy) {
  FileLock lock;
  if (FileError e = lockFile(calls, path, lock, keepWaiting)) return e;
  if (lockBusy) *lockBusy = lock.busy();
  std::string bytes;
  bool found = true;
  if (lock.held()) {
    if (calls.lseek(lock.fd(), 0, SEEK_SET) != 0) return fileError("read", errno);
    if (FileError e = readOpenFile(calls, lock.fd(), kRecordsRead, bytes)) return e;
  } else if (FileError e = readRegularFile(calls, path, kRecordsRead, bytes, found)) {
    return e;
  }
  // Gone meanwhile: the table as this game has it makes it anew.
  if (found) {
    ScoreTable now;
    int shortAt = 0;
    parseRecords(bytes, now, shortAt);
    if (shortAt == 0 && recordsOf(now) == recordsOf(known)) {
      now = known;  // nobody saved meanwhile: the table as this game has it
    } else {
      if (needsSeeding(shortAt)) seed(now, today);
      normalizeTimes(now);
    }
    update(now);
    table = now;
  }
  normalizeTimes(table);
  return writeScoreFile(calls, path, table);
}

void loadScoreTable(Machine& m, ScoreTable& table, FileCalls& calls) {
  stopOnFileError(m, loadScoreFile(calls, scoreFilePath(m), table, todayOf(m)));
}

void saveScoreTable(Machine& m, ScoreTable& table, FileCalls& calls) {
  stopOnFileError(m, saveScoreFile(calls, scoreFilePath(m), table));
}

void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update,
                    FileCalls& calls) {
  FileError e;
  bool lockBusy = false;
  {
    SharedFileUpdate shared(m);
    OutsideWait wait(m, kLockWaitMicros);
    e = updateScoreFile(
        calls, scoreFilePath(m), table, known, update, todayOf(m), [&] { return wait.keepWaiting(); }, &lockBusy);
  }
  stopOnFileError(m, e);
  if (lockBusy) {
    m.tell(std::string(kScoreFileName) + " is locked by another program: saved without waiting longer");
  }
}

void loadScoreTable(Machine& m, ScoreTable& table) {
  FileCalls calls;
  loadScoreTable(m, table, calls);
}

void saveScoreTable(Machine& m, ScoreTable& table) {
  FileCalls calls;
  saveScoreTable(m, table, calls);
}

void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update) {
  FileCalls calls;
  saveScoreTable(m, table, known, update, calls);
}

}  // namespace zwirbelix
