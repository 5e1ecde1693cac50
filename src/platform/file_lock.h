#pragma once
// An exclusive lock on the file path names, the one every update of it
// through lockFile honours, held until the object goes. It lives on the file
// itself, so it needs no new file in the folder, and follows a replacement:
// taken, it is on the file the name stands for now. No file there, or no
// locking on its file system: no lock and no error.
#include <string>

#include "platform/file_calls.h"

namespace zwirbelix {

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

}  // namespace zwirbelix
