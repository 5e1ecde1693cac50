#include "user_data.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/user_folders.h"

namespace zwirbelix {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string userDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string base = absolute(dataHome) ? std::string(dataHome)
                                        : (homeFolder().empty() ? std::string("/") : homeFolder()) + "/.local/share";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/zwirbelix";
}

std::optional<std::string> enterUserDataFolder() {
  const std::string folder = userDataFolder();
  if (const int error = makeFolders(folder, 0700); error != 0) {
    return "cannot create the data folder " + folder + ": " + std::strerror(error);
  }
  if (chdir(folder.c_str()) != 0) {
    return "cannot enter the data folder " + folder + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace zwirbelix
