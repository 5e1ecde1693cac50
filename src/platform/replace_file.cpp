#include "platform/replace_file.h"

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

namespace zwirbelix {

namespace {

constexpr int kTemporaryNameTries = 100;
constexpr int kTemporaryDigits = 8;
// As many links as the system itself follows before it gives up.
constexpr int kMaxLinksFollowed = 40;
// A lock taken on a file another update replaced meanwhile is taken again on
// the new one; this many times before the update goes on without.
constexpr int kLockTries = 100;
// The bytes after the head are copied this much at a time, whatever their size.
constexpr std::size_t kCopyChunkBytes = 64 * 1024;

// Opening a FIFO or a device must never wait for the other side.
constexpr int kOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

FileError notRegular() { return FileError{"open", kNotRegularFile, 0}; }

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
// exist yet), so that a replacement replaces the file and never the link.
FileError followLinks(FileCalls& calls, std::string& path) {
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    struct stat info {};
    if (calls.lstat(path.c_str(), info) != 0) {
      if (errno == ENOENT) return {};
      return fileError("open", errno);
    }
    if (!S_ISLNK(info.st_mode)) return {};
    std::array<char, PATH_MAX> text{};
    const ssize_t n = calls.readlink(path.c_str(), text.data(), text.size());
    if (n < 0) return fileError("open", errno);
    if (n == 0 || static_cast<std::size_t>(n) >= text.size()) return fileError("open", ENAMETOOLONG);
    std::string target(text.data(), static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : inFolder(folderOf(path), target);
  }
  return fileError("open", ELOOP);
}

std::string temporaryName(const std::string& target, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%0*x", kTemporaryDigits, static_cast<unsigned>(random()));
  return target + suffix;
}

// Makes a new file beside target and locks it before it is written: the lock
// tells another writer's tidy-up that the file is in use, and it goes with the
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

// Whether name is one of the temporaries made beside the file called base:
// base, a dot and eight lower-case hexadecimal digits.
bool isTemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 1 + kTemporaryDigits) return false;
  if (name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Removes the temporaries that writers killed before their rename left
// beside target: only names of that exact form, only regular files, and only
// those whose lock is free. A writer holds the lock on its file from before
// the first byte until after the rename, so a free lock means a dead writer.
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

// The folder holds a new name only once it is flushed too; best effort, the
// file is whole either way.
void flushFolder(FileCalls& calls, const std::string& target) {
  const std::string folder = folderOf(target);
  const int dir = calls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    calls.fsync(dir);
    calls.close(dir);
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

// The file a replacement works on: its name at the end of the links, and the
// old file open for reading and writing (-1 when there is none). Opened so,
// a write-protected file stays protected, and the new bytes can go into it
// where no new file can be made.
struct Target {
  std::string path;
  int fd = -1;
  struct stat info {};
};

FileError openTarget(FileCalls& calls, const std::string& path, Target& target) {
  target.path = path;
  if (FileError e = followLinks(calls, target.path)) return e;
  return openRegular(calls, target.path, O_RDWR, target.fd, target.info);
}

// Writes the head into the old file itself. The bytes it replaces are read
// first; where the new ones cannot be written and flushed whole, the old ones
// go back, flushed, so the file holds the old bytes or the new, never a mix.
FileError writeInPlace(FileCalls& calls, int fd, const struct stat& info, const Replacement& r) {
  const off_t oldSize = info.st_size;
  const auto replaced =
      static_cast<std::size_t>(r.keepTail ? std::min<off_t>(oldSize, static_cast<off_t>(r.head.size())) : oldSize);
  std::string saved(replaced, '\0');
  if (calls.lseek(fd, 0, SEEK_SET) != 0) return fileError("read", errno);
  const ssize_t got = readFully(calls, fd, saved.data(), saved.size());
  if (got < 0) return fileError("read", errno);
  saved.resize(static_cast<std::size_t>(got));

  const char* action = "write";
  bool done = calls.lseek(fd, 0, SEEK_SET) == 0 && writeFully(calls, fd, r.head) &&
              (r.keepTail || calls.ftruncate(fd, static_cast<off_t>(r.head.size())) == 0);
  if (done) {
    action = "sync";
    done = calls.fsync(fd) == 0;
  }
  if (done) return {};
  const FileError failed = fileError(action, errno);
  if (calls.lseek(fd, 0, SEEK_SET) == 0 && writeFully(calls, fd, saved)) {
    calls.ftruncate(fd, oldSize);
    calls.fsync(fd);
  }
  return failed;
}

}  // namespace

FileError fileError(std::string action, int error) { return FileError{std::move(action), std::strerror(error), error}; }

Descriptor::~Descriptor() {
  if (fd_ >= 0) calls_.close(fd_);
}

int Descriptor::release() { return std::exchange(fd_, -1); }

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

FileError openRegular(FileCalls& calls, const std::string& path, int access, int& fd, struct stat& info) {
  fd = -1;
  if (calls.stat(path.c_str(), info) != 0) {
    if (errno == ENOENT) return {};
    return fileError("open", errno);
  }
  if (!S_ISREG(info.st_mode)) return notRegular();
  const int opened = calls.open(path.c_str(), access | kOpenFlags, 0);
  if (opened < 0) {
    if (errno == ENOENT) return {};
    return fileError("open", errno);
  }
  Descriptor held(calls, opened);
  if (calls.fstat(opened, info) != 0) return fileError("open", errno);
  if (!S_ISREG(info.st_mode)) return notRegular();
  fd = held.release();
  return {};
}

FileError checkReplaceable(FileCalls& calls, const std::string& path) {
  Target target;
  FileError e = openTarget(calls, path, target);
  Descriptor old(calls, target.fd);
  return e;
}

FileError replaceFile(FileCalls& calls, const std::string& path, const Replacement& r) {
  Target old;
  if (FileError e = openTarget(calls, path, old)) return e;
  const bool exists = old.fd >= 0;
  Descriptor oldFile(calls, old.fd);
  const mode_t mode = old.info.st_mode & 07777;
  const auto finishInPlace = [&]() -> FileError {
    if (FileError e = writeInPlace(calls, old.fd, old.info, r)) return e;
    if (calls.close(oldFile.release()) != 0) return fileError("close", errno);
    removeStaleTemporaries(calls, old.path);
    return {};
  };
  // A file with other names is written in place: every name sees the new bytes.
  if (exists && old.info.st_nlink > 1) return finishInPlace();

  std::string temporary;
  bool refused = false;
  const int fd = createTemporary(calls, old.path, exists ? mode : r.newFileMode, temporary, refused);
  if (fd < 0) {
    const int error = errno;
    const bool noRoom = error == EACCES || error == EPERM || error == EROFS || error == ENOSPC || error == EDQUOT;
    if (exists && refused && noRoom) return finishInPlace();
    return fileError("write", error);
  }
  Descriptor made(calls, fd);
  const auto fail = [&](std::string action) {
    const int error = errno;
    calls.unlink(temporary.c_str());
    return fileError(std::move(action), error);
  };
  if (exists) {
    struct stat info {};
    if (calls.fstat(fd, info) != 0) return fail("write");
    // The owner and group first: changing them may clear the mode's set-id bits.
    if ((info.st_uid != old.info.st_uid || info.st_gid != old.info.st_gid) &&
        calls.fchown(fd, old.info.st_uid, old.info.st_gid) != 0) {
      // Not ours to give away (a shared folder's group, another player's
      // file): the file itself takes the bytes and stays whose it was.
      if (errno != EPERM && errno != EACCES) return fail("keep owner and group");
      calls.unlink(temporary.c_str());
      calls.close(made.release());
      return finishInPlace();
    }
    // The mode given to open was cut by the umask; the old file's is kept as it was.
    if (calls.fchmod(fd, mode) != 0) return fail("write");
  }
  if (!writeFully(calls, fd, r.head)) return fail("write");
  const auto headBytes = static_cast<off_t>(r.head.size());
  if (exists && r.keepTail && old.info.st_size > headBytes) {
    const char* failed = "write";
    if (!copyTail(calls, old.fd, fd, headBytes, old.info.st_size, failed)) return fail(failed);
  }
  if (calls.fsync(fd) != 0) return fail("sync");
  // Renamed while still open, so the lock lasts until the name is the file's.
  if (calls.rename(temporary.c_str(), old.path.c_str()) != 0) return fail("rename");
  calls.close(made.release());
  flushFolder(calls, old.path);
  removeStaleTemporaries(calls, old.path);
  return {};
}

FileLock::~FileLock() {
  if (fd_ >= 0) calls_->close(fd_);
}

FileError lockFile(FileCalls& calls, const std::string& path, FileLock& lock) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    int fd = -1;
    struct stat locked {};
    if (FileError e = openRegular(calls, path, O_RDONLY, fd, locked)) return e;
    if (fd < 0) return {};
    Descriptor held(calls, fd);
    int result = 0;
    do {
      result = calls.flock(fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return {};  // no locking here: the update goes on as it would alone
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

FileError createFileWhole(FileCalls& calls, const std::string& path, std::string_view bytes, mode_t mode,
                          const std::string& temporaryOf) {
  const std::string& family = temporaryOf.empty() ? path : temporaryOf;
  std::string temporary;
  bool refused = false;
  const int fd = createTemporary(calls, family, mode, temporary, refused);
  if (fd < 0) return fileError("write", errno);
  Descriptor made(calls, fd);
  const auto fail = [&](std::string action) {
    const int error = errno;
    calls.unlink(temporary.c_str());
    return fileError(std::move(action), error);
  };
  if (!writeFully(calls, fd, bytes)) return fail("write");
  if (calls.fsync(fd) != 0) return fail("sync");
  // A second name for the whole file; link never takes a name already there.
  if (calls.link(temporary.c_str(), path.c_str()) != 0) return fail("write");
  calls.unlink(temporary.c_str());
  calls.close(made.release());
  flushFolder(calls, path);
  removeStaleTemporaries(calls, family);
  return {};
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
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace zwirbelix
