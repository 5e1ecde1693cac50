#include "scores/score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/clock.h"
#include "platform/file_lock.h"
#include "platform/file_path.h"
#include "platform/replace_file.h"
#include "platform/unwind.h"

namespace zwirbelix {

namespace {

// Fewer complete records than this and the file is seeded afresh.
constexpr int kRecordsKept = 8;
constexpr int kErrorPauseSeconds = 5;

std::string recordsOf(const ScoreTable& table) {
  std::string records;
  for (std::size_t k = 1; k <= ScoreTable::size(); ++k) records += scoreRecord(table(k));
  return records;
}

// The ten records, the bytes after them kept.
FileError writeScoreFile(FileCalls& calls, const ScoreTable& table) {
  const std::string records = recordsOf(table);
  return replaceFile(calls, kScoreFileName, Replacement{.head = records, .keepTail = true, .newFileMode = 0666});
}

// Reads the records from the start of fd into table; shortAt is the record
// whose read was short (0 for none).
FileError readRecords(FileCalls& calls, int fd, ScoreTable& table, int& shortAt) {
  table = ScoreTable{};
  shortAt = 0;
  for (int k = 1; k <= kScoreRecords && shortAt == 0; ++k) {
    std::array<char, kScoreRecordBytes> record{};
    const ssize_t got = readFully(calls, fd, record.data(), record.size());
    if (got < 0) return fileError("read", errno);
    table(static_cast<std::size_t>(k)) = scoreEntryOf(std::string_view(record.data(), record.size()));
    if (got < kScoreRecordBytes) shortAt = k;
  }
  return {};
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

TodayDate todayOf(Machine& m) {
  return [&m] { return todayDate(m); };
}

// Tells the host that a shared file is about to be read and written, and
// that it is done, in pairs whatever happens between.
class SharedFileUpdate {
 public:
  explicit SharedFileUpdate(Host& host) : host_(host) { host_.beginSharedFileUpdate(); }
  ~SharedFileUpdate() { host_.endSharedFileUpdate(); }
  SharedFileUpdate(const SharedFileUpdate&) = delete;
  SharedFileUpdate& operator=(const SharedFileUpdate&) = delete;

 private:
  Host& host_;
};

}  // namespace

FileError loadScoreFile(FileCalls& calls, ScoreTable& table, const TodayDate& today) {
  int shortAt = 1;  // no file: as short as it gets
  table = ScoreTable{};
  {
    int fd = -1;
    struct stat info {};
    if (FileError e = openRegular(calls, kScoreFileName, O_RDONLY, fd, info)) return e;
    if (fd >= 0) {
      FileError e = readRecords(calls, fd, table, shortAt);
      if (calls.close(fd) != 0 && !e) e = fileError("close", errno);
      if (e) return e;
    }
  }
  if (needsSeeding(shortAt)) {
    seed(table, today);
    if (FileError e = writeScoreFile(calls, table)) return e;
  } else if (FileError e = checkReplaceable(calls, kScoreFileName)) {
    // A table that could not take a placed game stops the game before it is played.
    return e;
  }
  normalizeTimes(table);
  return {};
}

FileError saveScoreFile(FileCalls& calls, ScoreTable& table) {
  normalizeTimes(table);
  return writeScoreFile(calls, table);
}

// The table the file holds now, the update applied, written; all under the
// file's lock, released on return, before anything is said.
FileError updateScoreFile(FileCalls& calls, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update,
                          const TodayDate& today) {
  FileLock lock;
  if (FileError e = lockFile(calls, kScoreFileName, lock)) return e;
  if (lock.held()) {
    ScoreTable now;
    int shortAt = 0;
    if (calls.lseek(lock.fd(), 0, SEEK_SET) != 0) return fileError("read", errno);
    if (FileError e = readRecords(calls, lock.fd(), now, shortAt)) return e;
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
  return writeScoreFile(calls, table);
}

void loadScoreTable(Machine& m, ScoreTable& table, FileCalls& calls) {
  stopOnFileError(m, loadScoreFile(calls, table, todayOf(m)));
}

void saveScoreTable(Machine& m, ScoreTable& table, FileCalls& calls) {
  stopOnFileError(m, saveScoreFile(calls, table));
}

void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update,
                    FileCalls& calls) {
  FileError e;
  {
    SharedFileUpdate shared(m.host);
    e = updateScoreFile(calls, table, known, update, todayOf(m));
  }
  stopOnFileError(m, e);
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
