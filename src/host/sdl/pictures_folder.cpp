#include "host/sdl/pictures_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/files/read_file.h"
#include "platform/files/user_folders.h"

namespace zwirbelix {

namespace {

// The file holds a few lines of folder names: anything larger is not one.
constexpr ReadLimit kUserDirsRead{.bytes = 8 * 1024, .longerRefused = true};

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool isFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_PICTURES_DIR="$HOME/..." or an absolute path, as the user-dirs file
// holds it; nothing for any other line or form.
std::optional<std::string> picturesLine(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line.substr(start, kKey.size()) != kKey) return std::nullopt;
  std::string_view value = line.substr(start + kKey.size());
  const std::size_t end = value.find('"');
  if (end == std::string_view::npos) return std::nullopt;
  value = value.substr(0, end);
  constexpr std::string_view kHome = "$HOME";
  if (value.substr(0, kHome.size()) == kHome && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    return home + std::string(value.substr(kHome.size()));
  }
  if (!value.empty() && value.front() == '/') return std::string(value);
  return std::nullopt;
}

}  // namespace

std::string picturesFolder(std::string* complaint) {
  const std::string home = homeFolder();
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string config = absolute(configHome) ? std::string(configHome) : home.empty() ? "" : home + "/.config";
  std::optional<std::string> named;
  if (!config.empty()) {
    const std::string path = config + "/user-dirs.dirs";
    FileCalls calls;
    std::string text;
    bool found = false;
    if (const FileError e = readRegularFile(calls, path, kUserDirsRead, text, found)) {
      // A FIFO or a device there must not hold up the start, nor a huge file fill the memory.
      if (complaint) *complaint = "cannot read " + path + ": " + e.reason + ": the default pictures folder is used";
      text.clear();
    }
    for (std::string_view rest = text; !rest.empty();) {
      const std::size_t end = rest.find('\n');
      if (auto value = picturesLine(rest.substr(0, end), home)) named = std::move(value);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
  }
  if (named) {
    const std::string folder = withoutTrailingSlashes(*named);
    // The home itself: the desktop has no pictures folder.
    return folder == withoutTrailingSlashes(home) ? std::string() : folder;
  }
  return home.empty() ? std::string() : withoutTrailingSlashes(home) + "/Pictures";
}

std::string screenshotFolder(bool userData, std::string* complaint) {
  const std::string pictures = picturesFolder(complaint);
  if (pictures.empty()) return {};
  if (!userData && !isFolder(pictures)) return {};
  return (pictures == "/" ? "" : pictures) + "/zwirbelix";
}

std::string makeScreenshotFolder(const std::string& folder) {
  std::string failed;
  if (const int error = makeFolders(folder, 0755, &failed); error != 0) {
    return "cannot create the folder " + failed + ": " + std::strerror(error);
  }
  return {};
}

std::string shownPath(const std::string& path) {
  const std::string home = withoutTrailingSlashes(homeFolder());
  if (home.size() > 1 && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
      path[home.size()] == '/') {
    return "~" + path.substr(home.size());
  }
  return path;
}

}  // namespace zwirbelix
