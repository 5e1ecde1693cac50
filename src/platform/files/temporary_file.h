#pragma once
// The temporaries a file is written to before it takes its name: made beside
// it, locked before the first byte so that another writer's tidy-up knows
// them to be in use, and removed once their writer has died.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/file_calls.h"

namespace zwirbelix {

// Makes a new file beside target, named after it, and locks it before it is
// written: the lock goes with the process. Returns the descriptor, -1 with
// errno when none can be had; refused tells that the system would make no
// new file there.
int createTemporary(FileCalls& calls, const std::string& target, mode_t mode, std::string& name, bool& refused);

// Removes the temporaries that writers killed before their rename left
// beside target: only names of that exact form, only regular files, and only
// those whose lock is free.
void removeStaleTemporaries(FileCalls& calls, const std::string& target);
// The same among names already listed from target's folder.
void removeStaleTemporaries(FileCalls& calls, const std::string& target, const std::vector<std::string>& names);

// The folder holds a new name only once it is flushed too; best effort, the
// file is whole either way.
void flushFolder(FileCalls& calls, const std::string& target);

// A folder of its own for a run's files (a replay's score table), made in the
// system's temporary folder and removed with all it holds; path() is empty
// when none could be made.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zwirbelix
