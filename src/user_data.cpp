#include "user_data.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zwirbelix {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (absolute(home)) return home;
  // A session without HOME (started by some service): the account's own.
  if (const passwd* account = getpwuid(getuid()); account != nullptr && absolute(account->pw_dir)) {
    return account->pw_dir;
  }
  return "/";
}

// mkdir -p with mode 0700 for every folder it makes; folders that exist keep
// their mode. Returns 0 or the errno of the step that failed.
int makeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno;
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

std::string userDataFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::string base = absolute(dataHome) ? std::string(dataHome) : homeFolder() + "/.local/share";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/zwirbelix";
}

std::optional<std::string> enterUserDataFolder() {
  const std::string folder = userDataFolder();
  if (const int error = makeFolders(folder); error != 0) {
    return "cannot create the data folder " + folder + ": " + std::strerror(error);
  }
  if (chdir(folder.c_str()) != 0) {
    return "cannot enter the data folder " + folder + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

}  // namespace zwirbelix
