/*
 * Passes the file calls on to the system through virtual methods, so a derived class can replace
 * any one of them. Failures keep the system's own convention, a negative result with the reason in
 * errno, and fileError turns such a number into text. readFully and writeFully repeat the single
 * calls until the whole amount is done. Descriptor closes through the FileCalls it was given,
 * which must therefore outlive it.
 */
#include "platform/files/file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace zwirbelix {

FileError fileError(std::string action, int error) { return FileError{std::move(action), std::strerror(error), error}; }

Descriptor::~Descriptor() {
  if (fd_ >= 0) calls_.close(fd_);
}

// Leaves -1 behind, so the destructor closes nothing and the caller has to.
int Descriptor::release() { return std::exchange(fd_, -1); }

ssize_t readFully(FileCalls& calls, int fd, char* data, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = calls.read(fd, data + got, size - got);
    // A signal came before any byte was read; got is unchanged, so the same request is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of the file: asking for 100 bytes of a 60-byte file returns 60, which is no error.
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
      // A write that returns 0 sets no errno, so the caller would otherwise read a stale one.
      errno = ENOSPC;
      return false;
    }
    // The system may take only a part: after 4096 of 10000 bytes the next pass offers the
    // remaining 5904.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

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
int FileCalls::link(const char* from, const char* to) { return ::link(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

std::vector<std::string> FileCalls::listDirectory(const char* path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // Copied, because the next readdir may overwrite the entry.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace zwirbelix
