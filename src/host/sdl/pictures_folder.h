#pragma once
// Where F12's screenshots go: a zwirbelix folder in the player's pictures
// folder, which is $XDG_PICTURES_DIR as ~/.config/user-dirs.dirs names it,
// else ~/Pictures. Where there is no pictures folder, the working folder as
// ever; but a game started with --user-data works in a hidden folder no
// player looks into, so there the pictures folder is made.
#include <string>

namespace zwirbelix {

// The pictures folder the desktop names, whether or not it exists; empty
// when there is none (no home, or the user-dirs file turned it off by naming
// the home itself). A user-dirs file that cannot be read (not a regular
// file, too large for one) counts as none, and complaint says so in a line.
std::string picturesFolder(std::string* complaint = nullptr);

// The folder for screenshots: empty for the working folder.
std::string screenshotFolder(bool userData, std::string* complaint = nullptr);

// Makes the folder and any missing parents; empty, or what went wrong.
std::string makeScreenshotFolder(const std::string& folder);

// The path as a player reads it: the home as "~".
std::string shownPath(const std::string& path);

}  // namespace zwirbelix
