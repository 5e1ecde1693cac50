#pragma once
// The score file "quorz.dat": ten 25-byte records, read at start-up and
// replaced whole after a placed game.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "scores/score_table.h"

namespace zwirbelix {

inline constexpr int kScoreRecords = 10;
inline constexpr int kScoreRecordBytes = 25;
inline constexpr int kScoreFileBytes = kScoreRecords * kScoreRecordBytes;

// The system calls behind the score file. The plain one goes straight to the
// system; a test derives from it to make any single call fail, to watch the
// file between calls or to record their order.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* data, std::size_t size);
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual off_t lseek(int fd, off_t offset, int whence);
  virtual int ftruncate(int fd, off_t size);
  virtual int stat(const char* path, struct stat& info);
  virtual int lstat(const char* path, struct stat& info);
  virtual int fstat(int fd, struct stat& info);
  virtual ssize_t readlink(const char* path, char* text, std::size_t size);
  virtual int fchown(int fd, uid_t owner, gid_t group);
  virtual int fchmod(int fd, mode_t mode);
  virtual int flock(int fd, int operation);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
  // The names in a folder, "." and ".." left out; none when it cannot be read.
  virtual std::vector<std::string> listDirectory(const char* path);
};

void loadScoreTable(Machine& m, ScoreTable& table, FileCalls& calls);
void saveScoreTable(Machine& m, ScoreTable& table, FileCalls& calls);

// The numeric value of a text: the decimal number after leading spaces, 0 when there is none.
int numericValue(std::string_view text);
ScoreEntry defaultScoreEntry(Machine& m);
// A record by the write rule: each text left-aligned in its field, cut or filled with spaces.
std::string scoreRecord(const ScoreEntry& entry);

}  // namespace zwirbelix
