#pragma once
// Where F12's screenshots go: a zwirbelix folder in the player's pictures
// folder (platform/files/user_places.h). Where there is no pictures folder,
// the working folder as ever; but a game started with --user-data works in
// a hidden folder no player looks into, so there the pictures folder is made.
#include <string>

#include "platform/files/user_places.h"

namespace zwirbelix {

// The folder for screenshots: empty for the working folder. complaint as
// picturesFolder's.
std::string screenshotFolder(bool userData, std::string* complaint = nullptr);

// Makes the folder and any missing parents; empty, or what went wrong.
std::string makeScreenshotFolder(const std::string& folder);

}  // namespace zwirbelix
