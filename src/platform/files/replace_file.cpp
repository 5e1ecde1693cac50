#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/files/file_path.h"
#include "platform/files/temporary_file.h"

namespace zwirbelix {

namespace {

// The bytes after the head are copied this much at a time, whatever their size.
constexpr std::size_t kCopyChunkBytes = 64 * 1024;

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

// Errors of link that say the folder takes no second name for a file at all
// (FAT and exFAT, some network and FUSE file systems), not that this one is taken.
bool refusesHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }

// The numbers of a family in turn, those whose names the folder listed skipped.
class FreeNumbers {
 public:
  FreeNumbers(const std::function<std::string(int)>& nameFor, int first, int last,
              const std::vector<std::string>& listed)
      : nameFor_(nameFor), first_(first), next_(first), last_(last), listed_(listed.begin(), listed.end()) {}
  // The path of the next number not listed, false when there is none left.
  bool next(std::string& path) {
    while (next_ <= last_) {
      path = nameFor_(next_++);
      if (!listed_.contains(nameOf(path))) return true;
    }
    return false;
  }
  // Every name of the family is some file's.
  FileError allTaken() const {
    const std::string firstPath = nameFor_(first_);
    const std::string folder = folderOf(firstPath);
    return FileError{"name",
                     "every name from " + nameOf(firstPath) + " to " + nameOf(nameFor_(last_)) + " is taken in " +
                         (folder.empty() ? std::string("the working folder") : folder),
                     EEXIST};
  }

 private:
  const std::function<std::string(int)>& nameFor_;
  int first_;
  int next_;
  int last_;
  std::unordered_set<std::string> listed_;
};

// Where no second name can be had: the file is made under its own name, new,
// from path (the first free one) on, and written there; it stays only once
// it is whole and flushed.
FileError writeUnderFreeName(FileCalls& calls, FreeNumbers& numbers, std::string_view bytes, mode_t mode,
                             std::string& path) {
  for (;;) {
    const int fd = calls.open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno == EEXIST) {
      if (numbers.next(path)) continue;
      return numbers.allTaken();
    }
    if (fd < 0) return fileError("write", errno);
    Descriptor made(calls, fd);
    const char* action = "write";
    bool done = writeFully(calls, fd, bytes);
    if (done) {
      action = "sync";
      done = calls.fsync(fd) == 0;
    }
    if (done) {
      action = "close";  // a network file system may tell of a lost write only here
      done = calls.close(made.release()) == 0;
    }
    if (done) return {};
    const int error = errno;
    calls.unlink(path.c_str());
    return fileError(action, error);
  }
}

}  // namespace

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

FileError createFileWhole(FileCalls& calls, const std::string& path, std::string_view bytes, mode_t mode,
                          const std::string& temporaryOf) {
  std::string made;
  const FileError e = createNumberedFile(
      calls, [&](int) { return path; }, 1, 1, bytes, mode, temporaryOf, made);
  return e.error == EEXIST ? fileError("write", EEXIST) : e;
}

FileError createNumberedFile(FileCalls& calls, const std::function<std::string(int)>& nameFor, int first, int last,
                             std::string_view bytes, mode_t mode, const std::string& temporaryOf, std::string& path) {
  const std::string folder = folderOf(nameFor(first));
  // One listing, so that the names taken cost nothing; a name taken since
  // is found when link refuses it.
  const std::vector<std::string> listed = calls.listDirectory(folder.empty() ? "." : folder.c_str());
  FreeNumbers numbers(nameFor, first, last, listed);
  if (!numbers.next(path)) return numbers.allTaken();

  const std::string family = temporaryOf.empty() ? nameFor(first) : temporaryOf;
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
  while (calls.link(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    if (refusesHardLinks(error)) {
      calls.unlink(temporary.c_str());
      calls.close(made.release());
      if (FileError e = writeUnderFreeName(calls, numbers, bytes, mode, path)) return e;
      flushFolder(calls, path);
      removeStaleTemporaries(calls, family, listed);
      return {};
    }
    if (error != EEXIST) return fail("write");
    if (!numbers.next(path)) {
      calls.unlink(temporary.c_str());
      return numbers.allTaken();
    }
  }
  calls.unlink(temporary.c_str());
  calls.close(made.release());
  flushFolder(calls, path);
  removeStaleTemporaries(calls, family, listed);
  return {};
}

}  // namespace zwirbelix
