#include "host/sdl/pictures_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

namespace zwirbelix {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (absolute(home)) return home;
  if (const passwd* account = getpwuid(getuid()); account != nullptr && absolute(account->pw_dir)) {
    return account->pw_dir;
  }
  return {};
}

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

std::string picturesFolder() {
  const std::string home = homeFolder();
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string config = absolute(configHome) ? std::string(configHome) : home.empty() ? "" : home + "/.config";
  std::optional<std::string> named;
  if (!config.empty()) {
    std::ifstream file(config + "/user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
      if (auto value = picturesLine(line, home)) named = std::move(value);
    }
  }
  if (named) {
    const std::string folder = withoutTrailingSlashes(*named);
    // The home itself: the desktop has no pictures folder.
    return folder == withoutTrailingSlashes(home) ? std::string() : folder;
  }
  return home.empty() ? std::string() : withoutTrailingSlashes(home) + "/Pictures";
}

std::string screenshotFolder(bool userData) {
  const std::string pictures = picturesFolder();
  if (pictures.empty()) return {};
  if (!userData && !isFolder(pictures)) return {};
  return (pictures == "/" ? "" : pictures) + "/zwirbelix";
}

std::string makeScreenshotFolder(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      return "cannot create the folder " + prefix + ": " + std::strerror(errno);
    }
    if (slash == std::string::npos) break;
  }
  if (!isFolder(folder)) return "cannot create the folder " + folder + ": " + std::strerror(ENOTDIR);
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
