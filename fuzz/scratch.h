#pragma once
// What the fuzz targets share: a fresh directory as the current directory for
// the whole run, on a memory file system where there is one, so the save's
// fsync costs nothing; and a way to stop with a message the run's log keeps.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zwirbelix::fuzz {

inline std::filesystem::path scratchParent() {
  namespace fs = std::filesystem;
  if (const char* chosen = std::getenv("ZW_FUZZ_SCRATCH"); chosen && *chosen) return chosen;
  std::error_code error;
  if (fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

class ScratchDirectory {
 public:
  ScratchDirectory() {
    const std::filesystem::path parent = scratchParent();
    std::error_code ignored;
    std::filesystem::create_directories(parent, ignored);
    std::string pattern = (parent / "zw-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path("/", ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A broken property: said on stderr, then a crash so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace zwirbelix::fuzz
