#include "scores/score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/clock.h"
#include "platform/unwind.h"
#include "scores/scores.h"

namespace zwirbelix {

namespace {

struct Field {
  std::string ScoreEntry::*text;
  int offset;
  int width;
};
constexpr std::array<Field, 5> kFields{{
    {&ScoreEntry::name, 0, 7},
    {&ScoreEntry::date, 7, 10},
    {&ScoreEntry::time, 17, 5},
    {&ScoreEntry::attempts, 22, 2},
    {&ScoreEntry::outcome, 24, 1},
}};

// Fewer complete records than this and the file is seeded afresh.
constexpr int kRecordsKept = 8;
constexpr int kErrorPauseSeconds = 5;

[[noreturn]] void stopOnFileError(Machine& m, const FileError& error) {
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

ScoreEntry entryFromRecord(const char* record) {
  ScoreEntry entry;
  for (const Field& field : kFields) {
    entry.*field.text = std::string(record + field.offset, static_cast<std::size_t>(field.width));
  }
  return entry;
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
    table(static_cast<std::size_t>(k)) = entryFromRecord(record.data());
    if (got < kScoreRecordBytes) shortAt = k;
  }
  return {};
}

bool needsSeeding(int shortAt) { return shortAt >= 1 && shortAt <= kRecordsKept; }

void seed(Machine& m, ScoreTable& table) {
  const ScoreEntry entry = defaultScoreEntry(m);
  for (auto& e : table.items) e = entry;
}

void normalizeTimes(ScoreTable& table) {
  for (auto& entry : table.items) entry.time = normalizeTimeText(entry.time);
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

// The table the file holds now, the update applied, written; all under the
// file's lock, released before anything is said.
FileError updateScoreFile(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update,
                          FileCalls& calls) {
  SharedFileUpdate shared(m.host);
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
      if (needsSeeding(shortAt)) seed(m, now);
      normalizeTimes(now);
    }
    update(now);
    table = now;
  }
  normalizeTimes(table);
  return writeScoreFile(calls, table);
}

}  // namespace

std::string numberText(int n) { return " " + std::to_string(n); }

std::string normalizeTimeText(std::string time) {
  if (time.size() < 5) time += ' ';
  if (time.size() >= 5 && static_cast<unsigned char>(time[4]) < '0') {
    time[4] = time[3];
    time[3] = '0';
  }
  return time;
}

int numericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100'000'000; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

ScoreEntry defaultScoreEntry(Machine& m) {
  return ScoreEntry{.name = "QUA-PIX", .date = todayDate(m), .time = " 9 50", .attempts = "7", .outcome = "0"};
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

void loadScoreTable(Machine& m, ScoreTable& table, FileCalls& calls) {
  int shortAt = 1;  // no file: as short as it gets
  table = ScoreTable{};
  {
    int fd = -1;
    struct stat info {};
    if (FileError e = openRegular(calls, kScoreFileName, O_RDONLY, fd, info)) stopOnFileError(m, e);
    if (fd >= 0) {
      FileError e = readRecords(calls, fd, table, shortAt);
      if (calls.close(fd) != 0 && !e) e = fileError("close", errno);
      if (e) stopOnFileError(m, e);
    }
  }
  if (needsSeeding(shortAt)) {
    seed(m, table);
    if (FileError e = writeScoreFile(calls, table)) stopOnFileError(m, e);
  } else if (FileError e = checkReplaceable(calls, kScoreFileName)) {
    // A table that could not take a placed game stops the game before it is played.
    stopOnFileError(m, e);
  }
  normalizeTimes(table);
}

void saveScoreTable(Machine& m, ScoreTable& table, FileCalls& calls) {
  normalizeTimes(table);
  if (FileError e = writeScoreFile(calls, table)) stopOnFileError(m, e);
}

void saveScoreTable(Machine& m, ScoreTable& table, const ScoreTable& known, const ScoreTableUpdate& update,
                    FileCalls& calls) {
  if (FileError e = updateScoreFile(m, table, known, update, calls)) stopOnFileError(m, e);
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
