#pragma once
// System calls that fail on demand and are logged in order, for the tests of
// the files' readers and writers: which call failed, what was flushed before
// a file took its name.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/files/file_calls.h"

namespace zwirbelix::test {

// One system call of a file's reader or writer, in the order made.
struct Call {
  std::string name;
  int fd = -1;  // the descriptor it worked on, or the one open returned
  std::string path;
  int flags = 0;
};

// Fails one system call, the n-th (counted among the calls of one name when
// failName is set), records every call in order, and between any two calls
// runs between, where a test checks that the file is whole: what a kill at
// that moment would leave.
class FailingCalls : public FileCalls {
 public:
  int failAt = 0;
  std::string failName;
  int count = 0;
  bool fired = false;
  std::string firedCall;
  int firedFlags = 0;
  bool renamed = false;
  bool firedAfterRename = false;
  std::vector<Call> log;
  std::function<void()> between;

  int open(const char* path, int flags, mode_t mode) override {
    if (step("open", EACCES, -1, path, flags)) return -1;
    return log.back().fd = FileCalls::open(path, flags, mode);
  }
  ssize_t read(int fd, void* data, std::size_t size) override {
    return step("read", EIO, fd) ? -1 : FileCalls::read(fd, data, size);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (step("write", ENOSPC, fd)) {
      // A full disk takes part of the data first.
      FileCalls::write(fd, data, size / 2);
      errno = ENOSPC;
      return -1;
    }
    return FileCalls::write(fd, data, size);
  }
  off_t lseek(int fd, off_t offset, int whence) override {
    return step("lseek", EIO, fd) ? -1 : FileCalls::lseek(fd, offset, whence);
  }
  int ftruncate(int fd, off_t size) override {
    return step("ftruncate", EIO, fd) ? -1 : FileCalls::ftruncate(fd, size);
  }
  int stat(const char* path, struct stat& info) override {
    return step("stat", EACCES, -1, path) ? -1 : FileCalls::stat(path, info);
  }
  int lstat(const char* path, struct stat& info) override {
    return step("lstat", EACCES, -1, path) ? -1 : FileCalls::lstat(path, info);
  }
  int fstat(int fd, struct stat& info) override { return step("fstat", EIO, fd) ? -1 : FileCalls::fstat(fd, info); }
  ssize_t readlink(const char* path, char* text, std::size_t size) override {
    return step("readlink", EIO, -1, path) ? -1 : FileCalls::readlink(path, text, size);
  }
  int fchown(int fd, uid_t owner, gid_t group) override {
    return step("fchown", EPERM, fd) ? -1 : FileCalls::fchown(fd, owner, group);
  }
  int fchmod(int fd, mode_t mode) override { return step("fchmod", EPERM, fd) ? -1 : FileCalls::fchmod(fd, mode); }
  int flock(int fd, int operation) override { return step("flock", ENOLCK, fd) ? -1 : FileCalls::flock(fd, operation); }
  int fsync(int fd) override { return step("fsync", EIO, fd) ? -1 : FileCalls::fsync(fd); }
  int close(int fd) override {
    if (step("close", EIO, fd)) {
      FileCalls::close(fd);
      errno = EIO;
      return -1;
    }
    return FileCalls::close(fd);
  }
  int rename(const char* from, const char* to) override {
    if (step("rename", EXDEV, -1, from)) return -1;
    const int result = FileCalls::rename(from, to);
    renamed = result == 0;
    return result;
  }
  int unlink(const char* path) override {  // the clean-up itself
    log.push_back({"unlink", -1, path});
    return FileCalls::unlink(path);
  }
  std::vector<std::string> listDirectory(const char* path) override {
    return step("listDirectory", EIO, -1, path) ? std::vector<std::string>{} : FileCalls::listDirectory(path);
  }

  // The calls of one name, by their paths.
  std::vector<std::string> pathsOf(const std::string& name) const {
    std::vector<std::string> paths;
    for (const Call& c : log) {
      if (c.name == name) paths.push_back(c.path);
    }
    return paths;
  }

 private:
  bool step(const char* name, int error, int fd, const char* path = "", int flags = 0) {
    if (between) between();
    log.push_back({name, fd, path, flags});
    if (!failName.empty() && failName != name) return false;
    if (++count != failAt) return false;
    fired = true;
    firedCall = name;
    firedFlags = flags;
    firedAfterRename = renamed;
    errno = error;
    return true;
  }
};

// Where in the log a call of this name on fd is, at or after from; -1 for none.
inline int findCall(const std::vector<Call>& log, const std::string& name, int fd, int from = 0) {
  for (int i = from; i < static_cast<int>(log.size()); ++i) {
    if (log[i].name == name && log[i].fd == fd) return i;
  }
  return -1;
}

// The data reaches the disk before the file counts as saved: every write to
// the file the save ends with is followed by its fsync, and that comes before
// the rename that makes it the score file (a new file) or before its close
// (the file written in place); after a rename the folder is flushed too.
inline void expectFlushedInOrder(const std::vector<Call>& log, bool folderToo = true) {
  int renameAt = -1;
  for (int i = 0; i < static_cast<int>(log.size()); ++i) {
    if (log[i].name == "rename") renameAt = i;
  }
  int fd = -1;
  int endAt = -1;
  if (renameAt >= 0) {
    for (const Call& c : log) {
      if (c.name == "open" && c.path == log[renameAt].path) fd = c.fd;
    }
    endAt = renameAt;
  } else {
    for (const Call& c : log) {
      if (c.name == "open" && (c.flags & O_ACCMODE) == O_RDWR) fd = c.fd;
    }
    endAt = findCall(log, "close", fd);
  }
  ASSERT_GE(fd, 0) << "no file written";
  ASSERT_GE(endAt, 0);
  int lastWrite = -1;
  for (int i = 0; i < endAt; ++i) {
    if ((log[i].name == "write" || log[i].name == "ftruncate") && log[i].fd == fd) lastWrite = i;
  }
  ASSERT_GE(lastWrite, 0) << "nothing written before the file was made the score file";
  const int sync = findCall(log, "fsync", fd, lastWrite);
  EXPECT_TRUE(sync >= 0 && sync < endAt) << "the data is not flushed before " << log[endAt].name;
  if (renameAt < 0 || !folderToo) return;
  bool folderFlushed = false;
  for (int i = renameAt + 1; i < static_cast<int>(log.size()); ++i) {
    if (log[i].name != "fsync") continue;
    for (int j = 0; j < i; ++j) {
      if (log[j].name == "open" && log[j].fd == log[i].fd && (log[j].flags & O_DIRECTORY)) folderFlushed = true;
    }
  }
  EXPECT_TRUE(folderFlushed) << "the folder is not flushed after the rename";
}

}  // namespace zwirbelix::test
