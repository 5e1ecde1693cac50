#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/files/file_path.h"

namespace zwirbelix {

namespace {

// A lock taken on a file another update replaced meanwhile is taken again on
// the new one; this many times before the update goes on without.
constexpr int kLockTries = 100;

}  // namespace

FileLock::~FileLock() {
  if (fd_ >= 0) calls_->close(fd_);
}

FileError lockFile(FileCalls& calls, const std::string& path, FileLock& lock,
                   const std::function<bool()>& keepWaiting) {
  lock.busy_ = false;
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    int fd = -1;
    struct stat locked {};
    if (FileError e = openRegular(calls, path, O_RDONLY, fd, locked)) return e;
    if (fd < 0) return {};
    Descriptor held(calls, fd);
    // Never a blocking wait: the holder may be another program that keeps it for good.
    int error = 0;
    do {
      error = calls.flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    } while (error == EINTR || (error == EWOULDBLOCK && keepWaiting && keepWaiting()));
    if (error != 0) {
      // Held elsewhere for longer than the caller waits, or no locking here:
      // the update goes on as it would alone.
      lock.busy_ = error == EWOULDBLOCK;
      return {};
    }
    // Another update may have put a new file in place while this one waited.
    struct stat named {};
    if (calls.stat(path.c_str(), named) != 0) {
      if (errno == ENOENT) continue;
      return fileError("open", errno);
    }
    if (!sameFile(locked, named)) continue;
    lock.calls_ = &calls;
    lock.fd_ = held.release();
    return {};
  }
  return {};
}

}  // namespace zwirbelix
