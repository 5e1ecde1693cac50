#include "platform/files/user_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/files/read_file.h"

namespace zwirbelix {

namespace {

// The file holds a few lines of folder names: anything larger is not one.
constexpr ReadLimit kUserDirsRead{.bytes = 8 * 1024, .longerRefused = true};

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder an XDG variable names when it holds an absolute path, else the
// default below home; empty when there is no home to put it below.
std::string xdgFolder(const char* variable, const std::string& home, const char* belowHome) {
  const char* value = std::getenv(variable);
  if (absolute(value)) return withoutTrailingSlashes(value);
  if (home.empty()) return {};
  return withoutTrailingSlashes(home + belowHome);
}

// A name in folder, where the root holds "/name" and not "//name".
std::string below(const std::string& folder, const char* name) { return (folder == "/" ? "" : folder) + "/" + name; }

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

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (absolute(home)) return home;
  if (const passwd* account = getpwuid(getuid()); account != nullptr && absolute(account->pw_dir)) {
    return account->pw_dir;
  }
  return {};
}

std::string dataFolder() {
  const std::string home = homeFolder();
  // Without a home the data still needs a place: below the root, as ever.
  return below(xdgFolder("XDG_DATA_HOME", home.empty() ? "/" : home, "/.local/share"), "zwirbelix");
}

std::string configFolder() { return xdgFolder("XDG_CONFIG_HOME", homeFolder(), "/.config"); }

std::string settingsPath() {
  const std::string config = configFolder();
  return config.empty() ? std::string() : below(config, "zwirbelix/zwirbelix.conf");
}

std::string picturesFolder(std::string* complaint) {
  const std::string home = homeFolder();
  const std::string config = configFolder();
  std::optional<std::string> named;
  if (!config.empty()) {
    const std::string path = below(config, "user-dirs.dirs");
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

std::string shownPath(const std::string& path) {
  const std::string home = withoutTrailingSlashes(homeFolder());
  if (home.size() > 1 && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
      path[home.size()] == '/') {
    std::string shown = "~";
    shown += std::string_view(path).substr(home.size());
    return shown;
  }
  return path;
}

int makeFolders(const std::string& path, mode_t mode, std::string* failedFolder) {
  const auto failed = [&](const std::string& folder, int error) {
    if (failedFolder) *failedFolder = folder;
    return error;
  };
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return failed(prefix, errno);
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return failed(path, errno);
  return S_ISDIR(info.st_mode) ? 0 : failed(path, ENOTDIR);
}

}  // namespace zwirbelix
