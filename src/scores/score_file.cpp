#include "scores/score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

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
constexpr int kTemporaryNameTries = 100;

[[noreturn]] void stopOnFileError(Machine& m, std::string_view action, int error) {
  const std::string line =
      std::string(kScoreFileName) + ": cannot " + std::string(action) + ": " + std::strerror(error);
  std::fprintf(stderr, "%s\n", line.c_str());
  m.canvas.printLine(line);
  sleepSeconds(m, kErrorPauseSeconds);
  throw ProgramExit{1};
}

// Reads until size bytes or the end of the file; returns the count, -1 on an error.
ssize_t readFully(FileCalls& calls, int fd, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = calls.read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

bool writeFully(FileCalls& calls, int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = calls.write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string temporaryName(std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
  return std::string(kScoreFileName) + suffix;
}

// The old file as it stands: its bytes past record 10 and its permissions.
struct OldFile {
  bool exists = false;
  mode_t mode = 0;
  std::string tail;
};

OldFile inspectOldFile(Machine& m, FileCalls& calls) {
  OldFile old;
  // Opened for writing too, so a write-protected score file stays protected.
  const int fd = calls.open(kScoreFileName, O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) {
    if (errno == ENOENT) return old;
    stopOnFileError(m, "open", errno);
  }
  struct stat info {};
  if (calls.fstat(fd, info) != 0) {
    const int error = errno;
    calls.close(fd);
    stopOnFileError(m, "open", error);
  }
  old.exists = true;
  old.mode = info.st_mode & 07777;
  std::string bytes;
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t n = readFully(calls, fd, chunk.data(), chunk.size());
    if (n < 0) {
      const int error = errno;
      calls.close(fd);
      stopOnFileError(m, "read", error);
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) < chunk.size()) break;
  }
  if (calls.close(fd) != 0) stopOnFileError(m, "close", errno);
  if (bytes.size() > static_cast<std::size_t>(kScoreFileBytes)) old.tail = bytes.substr(kScoreFileBytes);
  return old;
}

// Replaces the file with the ten records (and the old file's tail) so that at
// every moment the file on disk is either the old one or the new one whole.
void replaceScoreFile(Machine& m, FileCalls& calls, const ScoreTable& table) {
  const OldFile old = inspectOldFile(m, calls);
  std::string bytes;
  for (std::size_t k = 1; k <= ScoreTable::size(); ++k) bytes += scoreRecord(table(k));
  bytes += old.tail;

  std::mt19937 random(std::random_device{}());
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameTries && fd < 0; ++attempt) {
    temporary = temporaryName(random);
    fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    old.exists ? old.mode : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) stopOnFileError(m, "write", errno);

  const auto fail = [&](std::string_view action, bool open) {
    const int error = errno;
    if (open) calls.close(fd);
    calls.unlink(temporary.c_str());
    stopOnFileError(m, action, error);
  };
  // The mode given to open was cut by the umask; the old file's is kept as it was.
  if (old.exists && calls.fchmod(fd, old.mode) != 0) fail("write", true);
  if (!writeFully(calls, fd, bytes)) fail("write", true);
  if (calls.fsync(fd) != 0) fail("sync", true);
  if (calls.close(fd) != 0) fail("write", false);
  if (calls.rename(temporary.c_str(), kScoreFileName) != 0) fail("rename", false);

  // The rename itself reaches the disk with the directory; best effort, the
  // file is whole either way.
  const int dir = calls.open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    calls.fsync(dir);
    calls.close(dir);
  }
}

ScoreEntry entryFromRecord(const char* record) {
  ScoreEntry entry;
  for (const Field& field : kFields) {
    entry.*field.text = std::string(record + field.offset, static_cast<std::size_t>(field.width));
  }
  return entry;
}

}  // namespace

int FileCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
ssize_t FileCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileCalls::fstat(int fd, struct stat& info) { return ::fstat(fd, &info); }
int FileCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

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
  table = ScoreTable{};
  int shortAt = 0;
  const int fd = calls.open(kScoreFileName, O_RDWR | O_CLOEXEC, 0);
  if (fd < 0 && errno != ENOENT) stopOnFileError(m, "open", errno);
  if (fd < 0) {
    shortAt = 1;  // no file: as short as it gets
  } else {
    for (int k = 1; k <= kScoreRecords && shortAt == 0; ++k) {
      std::array<char, kScoreRecordBytes> record{};
      const ssize_t got = readFully(calls, fd, record.data(), record.size());
      if (got < 0) {
        const int error = errno;
        calls.close(fd);
        stopOnFileError(m, "read", error);
      }
      table(static_cast<std::size_t>(k)) = entryFromRecord(record.data());
      if (got < kScoreRecordBytes) shortAt = k;
    }
    if (calls.close(fd) != 0) stopOnFileError(m, "close", errno);
  }
  if (shortAt >= 1 && shortAt <= kRecordsKept) {
    const ScoreEntry seed = defaultScoreEntry(m);
    for (auto& entry : table.items) entry = seed;
    replaceScoreFile(m, calls, table);
  }
  for (auto& entry : table.items) entry.time = normalizeTimeText(entry.time);
}

void saveScoreTable(Machine& m, ScoreTable& table, FileCalls& calls) {
  for (auto& entry : table.items) entry.time = normalizeTimeText(entry.time);
  replaceScoreFile(m, calls, table);
}

void loadScoreTable(Machine& m, ScoreTable& table) {
  FileCalls calls;
  loadScoreTable(m, table, calls);
}

void saveScoreTable(Machine& m, ScoreTable& table) {
  FileCalls calls;
  saveScoreTable(m, table, calls);
}

}  // namespace zwirbelix
