#include "platform/files/temporary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string_view>

#include "platform/files/file_path.h"

namespace zwirbelix {

namespace {

constexpr int kTemporaryNameTries = 100;
constexpr int kTemporaryDigits = 8;

std::string temporaryName(const std::string& target, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%0*x", kTemporaryDigits, static_cast<unsigned>(random()));
  return target + suffix;
}

// Whether name is one of the temporaries made beside the file called base:
// base, a dot and eight lower-case hexadecimal digits.
bool isTemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 1 + kTemporaryDigits) return false;
  if (name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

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

// A writer holds the lock on its file from before the first byte until after
// the rename, so a free lock means a dead writer.
void removeStaleTemporaries(FileCalls& calls, const std::string& target) {
  const std::string folder = folderOf(target);
  removeStaleTemporaries(calls, target, calls.listDirectory(folder.empty() ? "." : folder.c_str()));
}

void removeStaleTemporaries(FileCalls& calls, const std::string& target, const std::vector<std::string>& names) {
  const std::string folder = folderOf(target);
  const std::string base = nameOf(target);
  for (const std::string& name : names) {
    if (!isTemporaryName(name, base)) continue;
    const std::string path = inFolder(folder, name);
    // Looked at before it is opened: opening a device can do things.
    struct stat named {};
    if (calls.lstat(path.c_str(), named) != 0 || !S_ISREG(named.st_mode)) continue;
    const int fd = calls.open(path.c_str(), O_RDONLY | O_NOFOLLOW | kNoWaitOpenFlags, 0);
    if (fd < 0) continue;
    Descriptor candidate(calls, fd);
    struct stat held {};
    if (calls.fstat(fd, held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (calls.flock(fd, LOCK_EX | LOCK_NB) != 0) continue;
    if (calls.lstat(path.c_str(), named) != 0 || !sameFile(held, named)) continue;
    calls.unlink(path.c_str());
  }
}

void flushFolder(FileCalls& calls, const std::string& target) {
  const std::string folder = folderOf(target);
  const int dir = calls.open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    calls.fsync(dir);
    calls.close(dir);
  }
}

ScratchFolder::ScratchFolder() {
  std::error_code error;
  std::string pattern = (std::filesystem::temp_directory_path(error) / "zwirbelix-replay-XXXXXX").string();
  if (!error && mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace zwirbelix
