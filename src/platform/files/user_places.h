#pragma once
// Where the player's own files live, found once for every part of the
// program: the home, the data folder (score table, clip files), the settings
// file and the desktop's pictures folder, each by the same XDG rule: the
// variable when it holds an absolute path, else its default below the home,
// trailing slashes dropped. And making a chain of folders for them.
#include <sys/types.h>

#include <string>

namespace zwirbelix {

// HOME when it is an absolute path, else the account's own home (a session
// started by some service may have no HOME); empty when neither names one.
std::string homeFolder();

// $XDG_DATA_HOME/zwirbelix, else ~/.local/share/zwirbelix (below "/" when
// there is no home): the player's own folder for the score table and clip
// files, for a game started from the desktop's menu, where the working
// folder means nothing.
std::string dataFolder();

// $XDG_CONFIG_HOME, else ~/.config; empty when there is no home either.
std::string configFolder();

// The settings file in the config folder: zwirbelix/zwirbelix.conf; empty
// when there is no config folder.
std::string settingsPath();

// The pictures folder the desktop names (XDG_PICTURES_DIR in the config
// folder's user-dirs.dirs, else ~/Pictures), whether or not it exists; empty
// when there is none (no home, or the user-dirs file turned it off by naming
// the home itself). A user-dirs file that cannot be read (not a regular
// file, too large for one) counts as none, and complaint says so in a line.
std::string picturesFolder(std::string* complaint = nullptr);

// The path as a player reads it: the home as "~".
std::string shownPath(const std::string& path);

// mkdir -p: every folder it makes gets mode; folders that exist keep theirs.
// 0, or the errno of the step that failed, with that folder in failedFolder.
int makeFolders(const std::string& path, mode_t mode, std::string* failedFolder = nullptr);

}  // namespace zwirbelix
