#pragma once
// The one way this program writes a file: whole or not at all. A file is
// replaced by a new one written beside it and renamed over it, or, where that
// cannot keep what the old one was (its other names, its owner and group) or
// the folder takes no new file, written into itself with the bytes it held
// kept until the new ones are flushed. Links are followed, the mode, owner and
// group stay, the temporary is locked and the stale ones of its kind go.
// Nothing here prints: every step returns what failed, and the caller says it.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zwirbelix {

// The system calls behind the files. The plain one goes straight to the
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
  virtual int link(const char* from, const char* to);
  virtual int unlink(const char* path);
  // The names in a folder, "." and ".." left out; none when it cannot be read.
  virtual std::vector<std::string> listDirectory(const char* path);
};

// What failed: the action ("open", "write", "sync", ...) and why, as a line
// would say it. No action, no failure.
struct FileError {
  std::string action;
  std::string reason;
  int error = 0;  // the errno behind it, 0 for a reason of our own
  explicit operator bool() const { return !action.empty(); }
};
FileError fileError(std::string action, int error);
inline constexpr const char* kNotRegularFile = "Not a regular file";

// Closes its descriptor when it goes, unless released; a close that matters is done by hand.
class Descriptor {
 public:
  Descriptor(FileCalls& calls, int fd) : calls_(calls), fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release();

 private:
  FileCalls& calls_;
  int fd_;
};

// Reads until size bytes or the end of the file; the count, -1 on an error.
ssize_t readFully(FileCalls& calls, int fd, char* data, std::size_t size);

// Opens the file a path names, links followed, never waiting on a FIFO or a
// device: anything but a regular file is refused, looked at before the open
// and again on what it got. fd is -1 without an error when there is no file.
FileError openRegular(FileCalls& calls, const std::string& path, int access, int& fd, struct stat& info);

struct Replacement {
  std::string_view head;      // the new bytes from the first on
  bool keepTail = false;      // the old bytes after the head stay; otherwise the file ends with it
  mode_t newFileMode = 0666;  // a file that was not there (the umask applies)
};
// Replaces the file path names (at the end of its links) as described above.
FileError replaceFile(FileCalls& calls, const std::string& path, const Replacement& replacement);
// Whether replaceFile could write the file as it is now, found the way it
// would: an error of its first steps, none where it could (or where the
// file is not there yet).
FileError checkReplaceable(FileCalls& calls, const std::string& path);

// An exclusive lock on the file path names, the one every update of it
// through lockFile honours, held until the object goes. It lives on the file
// itself, so it needs no new file in the folder, and follows a replacement:
// taken, it is on the file the name stands for now. No file there, or no
// locking on its file system: no lock and no error.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }  // the locked file, open for reading

 private:
  friend FileError lockFile(FileCalls& calls, const std::string& path, FileLock& lock);
  FileCalls* calls_ = nullptr;
  int fd_ = -1;
};
FileError lockFile(FileCalls& calls, const std::string& path, FileLock& lock);

// Makes a new file at path holding bytes, whole or not at all, and never in
// place of one: error EEXIST when the name is taken, even at the last moment.
// Its temporary is named after temporaryOf (path when empty), so a family of
// files (numbered pictures) shares one kind of temporary and one tidy-up.
FileError createFileWhole(FileCalls& calls, const std::string& path, std::string_view bytes, mode_t mode,
                          const std::string& temporaryOf = "");

}  // namespace zwirbelix
