#pragma once
// An exclusive lock on the file path names, the one every update of it
// through lockFile honours, held until the object goes. It lives on the file
// itself, so it needs no new file in the folder, and follows a replacement:
// taken, it is on the file the name stands for now. No file there, or no
// locking on its file system: no lock and no error. A lock someone else
// holds is waited for only as long as the caller lets it: another program
// may hold it for as long as it likes, and the update then goes on without.
#include <functional>
#include <string>

#include "platform/files/file_calls.h"

namespace zwirbelix {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return fd_ >= 0; }
  // Not held because someone else held it for as long as the caller would wait.
  bool busy() const { return busy_; }
  int fd() const { return fd_; }  // the locked file, open for reading

 private:
  friend FileError lockFile(FileCalls& calls, const std::string& path, FileLock& lock,
                            const std::function<bool()>& keepWaiting);
  FileCalls* calls_ = nullptr;
  int fd_ = -1;
  bool busy_ = false;
};

// While someone else holds the lock, keepWaiting is called between two tries:
// it passes a little time (keeping the window answering) and says whether to
// try again. Without it the lock is tried once.
FileError lockFile(FileCalls& calls, const std::string& path, FileLock& lock,
                   const std::function<bool()>& keepWaiting = {});

}  // namespace zwirbelix
