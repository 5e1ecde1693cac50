#pragma once
// platform/files: the one module that reads and writes files and knows where they live.
//
// The system calls behind every file the program reads or writes, what a
// failed one says, and the small steps each part of the replacing module
// shares: a descriptor closed on leaving, reads and writes carried to the end.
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
// Writes all of data; false with errno when it cannot (ENOSPC where the
// system takes no byte more without saying why).
bool writeFully(FileCalls& calls, int fd, std::string_view data);

}  // namespace zwirbelix
