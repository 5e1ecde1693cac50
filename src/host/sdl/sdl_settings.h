#pragma once
// The settings file a player's window keys change and the next start reads
// again: $XDG_CONFIG_HOME/zwirbelix/zwirbelix.conf, its lines as
// host/shell/settings_lines.h reads and writes them. What the command line
// says wins over the file; a change is set in the file as it is at that
// moment, and every other byte stays as it stands.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host/shell/settings_lines.h"

namespace zwirbelix {

// The most a settings file holds: a few short lines, and room for the player's comments.
constexpr std::size_t kLargestSettingsFile = 8 * 1024;

// The settings file of one run: read at the start, set again at each change.
// Each trouble with it is said once a run: the file unreadable, or not a
// regular file, is one line at the start and nothing more at every key after.
class SettingsFile {
 public:
  // trouble: what was already said about the file (trouble() of the start's).
  explicit SettingsFile(std::string path, std::string trouble = {})
      : path_(std::move(path)), trouble_(std::move(trouble)) {}

  const std::string& path() const { return path_; }
  // The file and what was wrong with it, said last; empty while all went well.
  const std::string& trouble() const { return trouble_; }

  // The file's settings; nothing when there is no file. complaints gets a
  // line for each line skipped; a file that cannot be read (too long, or
  // anything but a regular file) gives nothing and one line, and so does an
  // empty path: no home, so nothing is remembered.
  Settings load(std::vector<std::string>& complaints);
  // Reads the file as it is now and writes it back with the settings set in
  // changed (updateSettings), whole or not at all, as every file of the game
  // is replaced (platform/files/replace_file.h), making its folder when missing. A
  // file that cannot be read is left as it is. Empty, or the line to say:
  // empty too for a trouble said before.
  std::string remember(const Settings& changed);

 private:
  // The line for a trouble not said before; empty for one that was.
  std::string say(const std::string& trouble, std::string line);

  std::string path_;
  std::string trouble_;
};

// One-off reads and writes of a file, each with every trouble said.
Settings loadSettings(const std::string& path, std::vector<std::string>& complaints);
std::string saveSettings(const std::string& path, const Settings& changed);

}  // namespace zwirbelix
