#pragma once
// The player's own folder for the score table and clip files, for a game
// started from the desktop's menu, where the working folder means nothing.
#include <optional>
#include <string>

namespace zwirbelix {

// $XDG_DATA_HOME/zwirbelix, or ~/.local/share/zwirbelix when the variable is
// unset, empty or not an absolute path.
std::string userDataFolder();

// Creates the folder when missing (mode 0700, parents as needed) and makes it
// the working folder. On failure, the reason as one line.
std::optional<std::string> enterUserDataFolder();

}  // namespace zwirbelix
