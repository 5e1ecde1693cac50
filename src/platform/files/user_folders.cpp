/*
 * Finds the home folder from the environment or the account database, and makes a chain of folders
 * one prefix at a time.
 */
#include "platform/files/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zwirbelix {

namespace {

bool absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (absolute(home)) return home;
  if (const passwd* account = getpwuid(getuid()); account != nullptr && absolute(account->pw_dir)) {
    return account->pw_dir;
  }
  return {};
}

int makeFolders(const std::string& path, mode_t mode, std::string* failedFolder) {
  const auto failed = [&](const std::string& folder, int error) {
    if (failedFolder) *failedFolder = folder;
    return error;
  };
  // Searching from 1 passes over the root's slash: /a/b gives /a, then the whole path once no
  // slash is left.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && mkdir(prefix.c_str(), mode) != 0 && errno != EEXIST) return failed(prefix, errno);
    if (slash == std::string::npos) break;
  }
  // mkdir gives EEXIST for a plain file too, so what the path ends at must still prove to be a
  // folder.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return failed(path, errno);
  return S_ISDIR(info.st_mode) ? 0 : failed(path, ENOTDIR);
}

}  // namespace zwirbelix
