#pragma once
// The player's home folder and making a chain of folders, shared by
// everything that keeps a file in the player's own places (the data folder,
// the settings, the screenshots).
#include <sys/types.h>

#include <string>

namespace zwirbelix {

// HOME when it is an absolute path, else the account's own home (a session
// started by some service may have no HOME); empty when neither names one.
std::string homeFolder();

// mkdir -p: every folder it makes gets mode; folders that exist keep theirs.
// 0, or the errno of the step that failed, with that folder in failedFolder.
int makeFolders(const std::string& path, mode_t mode, std::string* failedFolder = nullptr);

}  // namespace zwirbelix
