/*
 * Finds the player's data folder, then creates and enters it, stopping at the first step that
 * fails.
 */
#include "user_data.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/user_places.h"

namespace zwirbelix {

std::string userDataFolder() { return dataFolder(); }

std::optional<std::string> enterUserDataFolder() {
  const std::string folder = userDataFolder();
  if (const int error = makeFolders(folder, 0700); error != 0) {
    return "cannot create the data folder " + folder + ": " + std::strerror(error);
  }
  // Unlike makeFolders, which returns its error number, chdir leaves it in errno.
  if (chdir(folder.c_str()) != 0) {
    return "cannot enter the data folder " + folder + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace zwirbelix
