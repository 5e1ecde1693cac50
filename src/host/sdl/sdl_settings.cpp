#include "host/sdl/sdl_settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/files/file_path.h"
#include "platform/files/read_file.h"
#include "platform/files/replace_file.h"
#include "platform/files/user_places.h"

namespace zwirbelix {

namespace {

// The trouble of having no home to keep the file in.
const std::string kNoHome = "(no home folder)";
constexpr ReadLimit kSettingsLimit{kLargestSettingsFile, true};

}  // namespace

Settings SettingsFile::load(std::vector<std::string>& complaints) {
  complaints.clear();
  const auto complain = [&](std::string line) {
    if (!line.empty()) complaints.push_back(std::move(line));
  };
  if (path_.empty()) {
    // Said once, at the start: the keys that change a setting still work, for this start.
    complain(say(kNoHome, "no home folder (HOME is not set, the account names none): settings are not remembered"));
    return {};
  }
  FileCalls calls;
  std::string text;
  bool found = false;
  // Anything but a regular file is not ours to read, and a FIFO must not hold up the start.
  if (const FileError e = readRegularFile(calls, path_, kSettingsLimit, text, found)) {
    complain(say(path_ + ": " + e.reason,
                 "cannot read the settings file " + path_ + ": " + e.reason + ": settings ignored"));
    return {};
  }
  const ParsedSettings parsed = parseSettings(text);
  for (const std::string& error : parsed.errors) complain("the settings file " + path_ + ", " + error + ": skipped");
  return parsed.settings;
}

std::string SettingsFile::remember(const Settings& changed) {
  if (path_.empty()) return say(kNoHome, "no folder for the settings file (HOME is not set)");
  FileCalls calls;
  std::string text;
  bool found = false;
  // What the player or another game wrote since the start stays; a file that
  // cannot be read cannot be updated, and is left as it is.
  if (const FileError e = readRegularFile(calls, path_, kSettingsLimit, text, found)) {
    return say(path_ + ": " + e.reason, "cannot write the settings file " + path_ + ": " + e.reason);
  }
  if (!found) {
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash);
    // Each folder it makes private to the player.
    if (const int error = makeFolders(folder, 0700); error != 0) {
      const std::string trouble = folder + ": " + std::strerror(error);
      return say(trouble, "cannot create the folder " + trouble);
    }
  }
  const std::string updated = updateSettings(text, changed);
  const FileError e = replaceFile(calls, path_, Replacement{.head = updated, .keepTail = false, .newFileMode = 0644});
  if (!e) return {};
  return say(path_ + ": " + e.reason, "cannot write the settings file " + path_ + ": " + e.reason);
}

std::string SettingsFile::say(const std::string& trouble, std::string line) {
  if (trouble == trouble_) return {};
  trouble_ = trouble;
  return line;
}

Settings loadSettings(const std::string& path, std::vector<std::string>& complaints) {
  return SettingsFile(path).load(complaints);
}

std::string saveSettings(const std::string& path, const Settings& changed) {
  return SettingsFile(path).remember(changed);
}

}  // namespace zwirbelix
