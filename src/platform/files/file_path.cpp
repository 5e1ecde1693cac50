/*
 * Splits and joins paths as plain text and asks the system what a name leads to. followLinks
 * rewrites a path one link at a time, with folderOf and inFolder placing relative targets.
 * openRegular hands out a descriptor only once the opened file itself has proved regular. Both
 * treat a missing file as no error.
 */
#include "platform/files/file_path.h"

#include <array>
#include <cerrno>
#include <climits>

namespace zwirbelix {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinksFollowed = 40;

FileError notRegular() { return FileError{"open", kNotRegularFile, 0}; }

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  // The root keeps its slash: "/a" gives "/", while "/a/b" gives "/a".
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

// Inode numbers are unique only within one device, so both must match.
bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

FileError followLinks(FileCalls& calls, std::string& path) {
  // One pass more than links allowed, so that the target of the 40th link is still looked at.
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
    // readlink cuts a long target without an error, so a full buffer counts as too long.
    if (n == 0 || static_cast<std::size_t>(n) >= text.size()) return fileError("open", ENAMETOOLONG);
    std::string target(text.data(), static_cast<std::size_t>(n));
    // A relative target starts from the link's own folder: "/a/b" pointing to "c" becomes "/a/c".
    path = target.front() == '/' ? target : inFolder(folderOf(path), target);
  }
  return fileError("open", ELOOP);
}

FileError openRegular(FileCalls& calls, const std::string& path, int access, int& fd, struct stat& info) {
  fd = -1;
  if (calls.stat(path.c_str(), info) != 0) {
    if (errno == ENOENT) return {};
    return fileError("open", errno);
  }
  if (!S_ISREG(info.st_mode)) return notRegular();
  const int opened = calls.open(path.c_str(), access | kNoWaitOpenFlags, 0);
  if (opened < 0) {
    if (errno == ENOENT) return {};
    return fileError("open", errno);
  }
  Descriptor held(calls, opened);
  // The name may have changed hands since stat, so info is filled again from the file actually
  // opened.
  if (calls.fstat(opened, info) != 0) return fileError("open", errno);
  if (!S_ISREG(info.st_mode)) return notRegular();
  fd = held.release();
  return {};
}

}  // namespace zwirbelix
