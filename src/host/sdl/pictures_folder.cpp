/*
 * Picks the screenshot folder below the player's pictures folder, with an empty result for the
 * working folder, and creates it in a separate call that returns any failure as text.
 */
#include "host/sdl/pictures_folder.h"

#include <sys/stat.h>

#include <cstring>

namespace zwirbelix {

namespace {

bool isFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string screenshotFolder(bool userData, std::string* complaint) {
  const std::string pictures = picturesFolder(complaint);
  if (pictures.empty()) return {};
  if (!userData && !isFolder(pictures)) return {};
  // Keeps a pictures folder of "/" from giving "//zwirbelix".
  return (pictures == "/" ? "" : pictures) + "/zwirbelix";
}

std::string makeScreenshotFolder(const std::string& folder) {
  std::string failed;
  if (const int error = makeFolders(folder, 0755, &failed); error != 0) {
    return "cannot create the folder " + failed + ": " + std::strerror(error);
  }
  return {};
}

}  // namespace zwirbelix
