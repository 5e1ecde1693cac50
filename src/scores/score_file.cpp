#include "scores/score_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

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
constexpr int kTemporaryDigits = 8;
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinksFollowed = 40;
// The bytes after record 10 are copied this much at a time, whatever their size.
constexpr std::size_t kCopyChunkBytes = 64 * 1024;
constexpr const char* kNotRegular = "Not a regular file";

// Opening a FIFO or a device must never wait for the other side.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

[[noreturn]] void stopOnFileError(Machine& m, std::string_view action, std::string_view reason) {
  const std::string line = std::string(kScoreFileName) + ": cannot " + std::string(action) + ": " + std::string(reason);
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

[[noreturn]] void stopOnFileError(Machine& m, std::string_view action, int error) {
  stopOnFileError(m, action, std::strerror(error));
}

// Closes its descriptor when it goes, unless told otherwise; a close that
// matters is done by hand.
class Descriptor {
 public:
  Descriptor(FileCalls& calls, int fd) : calls_(calls), fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) calls_.close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  FileCalls& calls_;
  int fd_;
};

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

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder part of a path ("" for none) and the name in it.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash == 0 ? 1 : slash);
}

std::string nameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The file the name stands for at the end of its symbolic links (it may not
// exist yet), so that a save replaces the file and never the link.
std::string followLinks(Machine& m, FileCalls& calls, std::string path) {
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    struct stat info {};
    if (calls.lstat(path.c_str(), info) != 0) {
      if (errno == ENOENT) return path;
      stopOnFileError(m, "open", errno);
    }
    if (!S_ISLNK(info.st_mode)) return path;
    std::array<char, PATH_MAX> text{};
    const ssize_t n = calls.readlink(path.c_str(), text.data(), text.size());
    if (n < 0) stopOnFileError(m, "open", errno);
    if (n == 0 || static_cast<std::size_t>(n) >= text.size()) stopOnFileError(m, "open", ENAMETOOLONG);
    std::string target(text.data(), static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : inFolder(folderOf(path), target);
  }
  stopOnFileError(m, "open", ELOOP);
}

// Opens the score file or what a link makes of it; -1 with errno ENOENT when
// there is none. Anything but a regular file stops the program; its type is
// looked at before the open and again on what the open got.
int openRegular(Machine& m, FileCalls& calls, const char* path, int access, struct stat& info) {
  if (calls.stat(path, info) != 0) {
    if (errno == ENOENT) return -1;
    stopOnFileError(m, "open", errno);
  }
  if (!S_ISREG(info.st_mode)) stopOnFileError(m, "open", kNotRegular);
  const int fd = calls.open(path, access | kOpenFlags, 0);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    stopOnFileError(m, "open", errno);
  }
  Descriptor opened(calls, fd);
  if (calls.fstat(fd, info) != 0) stopOnFileError(m, "open", errno);
  if (!S_ISREG(info.st_mode)) stopOnFileError(m, "open", kNotRegular);
  return opened.release();
}

std::string temporaryName(const std::string& target, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%0*x", kTemporaryDigits, static_cast<unsigned>(random()));
  return target + suffix;
}

// Makes a new file beside target and locks it before it is written: the lock
// tells another game's tidy-up that the file is in use, and it goes with the
// process. Returns the descriptor, -1 with errno when none can be had;
// refused tells that the system would make no new file there.
int createTemporary(FileCalls& calls, const std::string& target, mode_t mode, std::string& name, bool& refused) {
  refused = false;
  std::mt19937 random(std::random_device{}());
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    name = temporaryName(target, random);
    const int fd = calls.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      refused = true;
      return -1;
    }
    Descriptor made(calls, fd);
    // A tidy-up may have taken the fresh file for a stale one before the lock
    // was in place; then the name is gone or no longer this file's.
    struct stat mine {
    }, named{};
    if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
    if (calls.fstat(fd, mine) != 0) {
      const int error = errno;
      calls.unlink(name.c_str());
      errno = error;
      return -1;
    }
    if (calls.lstat(name.c_str(), named) != 0) {
      if (errno == ENOENT) continue;
      const int error = errno;
      calls.unlink(name.c_str());
      errno = error;
      return -1;
    }
    if (!sameFile(mine, named)) continue;
    return made.release();
  }
  errno = EEXIST;
  return -1;
}

// Whether name is one of the files a save of the file called base makes
// beside it: base, a dot and eight lower-case hexadecimal digits.
bool isTemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 1 + kTemporaryDigits) return false;
  if (name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the temporary files that saves killed before their rename left
// beside target: only names of that exact form, only regular files, and only
// those whose lock is free. A save holds the lock on its file from before the
// first byte until after the rename, so a free lock means a dead writer.
void removeStaleTemporaries(FileCalls& calls, const std::string& target) {
  const std::string folder = folderOf(target);
  const std::string base = nameOf(target);
  for (const std::string& name : calls.listDirectory(folder.empty() ? "." : folder.c_str())) {
    if (!isTemporaryName(name, base)) continue;
    const std::string path = inFolder(folder, name);
    // Looked at before it is opened: opening a device can do things.
    struct stat named {};
    if (calls.lstat(path.c_str(), named) != 0 || !S_ISREG(named.st_mode)) continue;
    const int fd = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | kOpenFlags, 0);
    if (fd < 0) continue;
    Descriptor candidate(calls, fd);
    struct stat held {};
    if (calls.fstat(fd, held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (calls.lstat(path.c_str(), named) != 0 || !sameFile(held, named)) continue;
    calls.unlink(path.c_str());
  }
}

// Copies the bytes from start to end of one file to the same places in the
// other, a chunk at a time, so that no size of file is ever held in memory.
// Holes are skipped and stay holes. Returns false with errno and the action
// that failed.
bool copyTail(FileCalls& calls, int from, int to, off_t start, off_t end, const char*& failed) {
  std::vector<char> chunk(kCopyChunkBytes);
  failed = "read";
  off_t position = start;
  while (position < end) {
    off_t data = calls.lseek(from, position, SEEK_DATA);
    off_t hole = end;
    if (data < 0 && errno == ENXIO) break;  // only a hole is left
    if (data < 0 && errno != EINVAL) return false;
    if (data < 0) {
      data = position;  // the file system knows no holes: all of it is data
    } else {
      hole = calls.lseek(from, data, SEEK_HOLE);
      if (hole < 0) return false;
    }
    if (data >= end) break;
    hole = std::min(hole, end);
    if (calls.lseek(from, data, SEEK_SET) < 0) return false;
    if (calls.lseek(to, data, SEEK_SET) < 0) {
      failed = "write";
      return false;
    }
    while (data < hole) {
      const auto wanted = static_cast<std::size_t>(std::min<off_t>(hole - data, static_cast<off_t>(chunk.size())));
      const ssize_t n = readFully(calls, from, chunk.data(), wanted);
      if (n < 0) {
        failed = "read";
        return false;
      }
      if (n == 0) {
        end = data;  // cut short while it was read: copy what there was
        break;
      }
      if (!writeFully(calls, to, std::string_view(chunk.data(), static_cast<std::size_t>(n)))) {
        failed = "write";
        return false;
      }
      data += n;
    }
    position = hole;
  }
  failed = "write";
  return calls.ftruncate(to, end) == 0;
}

// The old file as the save found it. It is opened for reading and writing: a
// write-protected score file stays protected, and the table can go into it
// where no new file can be made.
struct OldFile {
  bool exists = false;
  struct stat info {};
};

// Replaces the ten records and keeps everything else: the bytes after them,
// the file's mode, owner and group, its other names, a link that leads to it.
// A new file is written beside it, flushed and renamed over it, so that at every
// moment the file on disk is the old one or the new one whole. Where the file
// has other names (hard links), or where no new file can be made beside it, the
// records are written into the file itself with one write, then flushed.
void replaceScoreFile(Machine& m, FileCalls& calls, const ScoreTable& table) {
  std::string records;
  for (std::size_t k = 1; k <= ScoreTable::size(); ++k) records += scoreRecord(table(k));

  const std::string target = followLinks(m, calls, kScoreFileName);
  OldFile old;
  const int oldFd = openRegular(m, calls, target.c_str(), O_RDWR, old.info);
  old.exists = oldFd >= 0;
  Descriptor oldFile(calls, oldFd);
  const mode_t mode = old.info.st_mode & 07777;

  bool inPlace = old.exists && old.info.st_nlink > 1;
  std::string temporary;
  int fd = -1;
  if (!inPlace) {
    bool refused = false;
    fd = createTemporary(calls, target, old.exists ? mode : 0666, temporary, refused);
    if (fd < 0) {
      const int error = errno;
      const bool noRoom = error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
      if (!old.exists || !refused || !noRoom) stopOnFileError(m, "write", error);
      inPlace = true;
    }
  }

  if (inPlace) {
    if (calls.lseek(oldFd, 0, SEEK_SET) != 0 || !writeFully(calls, oldFd, records)) stopOnFileError(m, "write", errno);
    if (calls.fsync(oldFd) != 0) stopOnFileError(m, "sync", errno);
    if (calls.close(oldFile.release()) != 0) stopOnFileError(m, "close", errno);
    removeStaleTemporaries(calls, target);
    return;
  }

  Descriptor made(calls, fd);
  const auto fail = [&](std::string_view action) {
    const int error = errno;
    calls.unlink(temporary.c_str());
    stopOnFileError(m, action, error);
  };
  if (old.exists) {
    struct stat info {};
    if (calls.fstat(fd, info) != 0) fail("write");
    // The owner and group first: changing them may clear the mode's set-id bits.
    if ((info.st_uid != old.info.st_uid || info.st_gid != old.info.st_gid) &&
        calls.fchown(fd, old.info.st_uid, old.info.st_gid) != 0) {
      fail("keep owner and group");
    }
    // The mode given to open was cut by the umask; the old file's is kept as it was.
    if (calls.fchmod(fd, mode) != 0) fail("write");
  }
  if (!writeFully(calls, fd, records)) fail("write");
  if (old.exists && old.info.st_size > kScoreFileBytes) {
    const char* failed = "write";
    if (!copyTail(calls, oldFd, fd, kScoreFileBytes, old.info.st_size, failed)) fail(failed);
  }
  if (calls.fsync(fd) != 0) fail("sync");
  // Renamed while still open, so the lock lasts until the name is the score file's.
  if (calls.rename(temporary.c_str(), target.c_str()) != 0) fail("rename");
  calls.close(made.release());

  // The rename itself reaches the disk with the folder; best effort, the
  // file is whole either way.
  const std::string folder = folderOf(target);
  const int dir = calls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    calls.fsync(dir);
    calls.close(dir);
  }
  removeStaleTemporaries(calls, target);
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
off_t FileCalls::lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int FileCalls::ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int FileCalls::stat(const char* path, struct stat& info) { return ::stat(path, &info); }
int FileCalls::lstat(const char* path, struct stat& info) { return ::lstat(path, &info); }
int FileCalls::fstat(int fd, struct stat& info) { return ::fstat(fd, &info); }
ssize_t FileCalls::readlink(const char* path, char* text, std::size_t size) { return ::readlink(path, text, size); }
int FileCalls::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

std::vector<std::string> FileCalls::listDirectory(const char* path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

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
  // Read-only: a write-protected file still starts the game, and only a save
  // needs to write.
  struct stat info {};
  const int fd = openRegular(m, calls, kScoreFileName, O_RDONLY, info);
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
