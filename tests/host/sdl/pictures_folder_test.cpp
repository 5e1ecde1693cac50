// Where screenshots go: the desktop's pictures folder as the user-dirs file
// or the home names it, else the working folder (or, for --user-data, the
// pictures folder made).
#include "host/sdl/pictures_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/child_process.h"
#include "support/environment.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

// Checks which folder screenshots go to by building a throwaway home for each table row and asking
// screenshotFolder for its answer. A row may write a user-dirs file, make one folder and set the
// user-data flag, and its expected text is turned into a full path before the comparison. A
// separate test covers a user-dirs file found through XDG_CONFIG_HOME, the shortened path shown to
// the player and the making of the folder.
struct FolderCase {
  const char* name;
  const char* userDirs;  // the user-dirs file's text; null: no file
  const char* made;      // a folder below the home that exists; null: none
  bool userData;
  const char* expected;  // below the home ("" the working folder), or absolute from "/"
};

// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name rather
// than the raw bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class ScreenshotFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ScreenshotFolders, AreThePicturesFolderWhereThereIsOne) {
  const FolderCase& c = GetParam();
  const ScratchDirectory scratch;
  const std::string home = (scratch.path() / "home").string();
  std::filesystem::create_directories(home + "/.config");
  const ScopedVariable homeVariable("HOME", home.c_str());
  // With no XDG_CONFIG_HOME given, the user-dirs file has to be found in .config below HOME, where
  // the next step writes it.
  const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  if (c.userDirs) writeFile(home + "/.config/user-dirs.dirs", std::string_view(c.userDirs));
  if (c.made) std::filesystem::create_directories(home + "/" + c.made);
  // The empty text must be tested first and stays empty. "/tmp/zwirbelix" is kept as it is, and
  // "Bilder/zwirbelix" becomes the scratch home followed by "/Bilder/zwirbelix".
  const std::string expected = c.expected[0] == '\0'  ? ""
                               : c.expected[0] == '/' ? std::string(c.expected)
                                                      : home + "/" + c.expected;
  EXPECT_EQ(screenshotFolder(c.userData), expected);
}

// NamedButMissing has a Pictures folder and still expects the working folder, so a name in the
// file rules out the default one. AbsoluteAndTrailingSlash makes no folder and needs /tmp to exist
// on the machine running it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenshotFolders,
    ::testing::Values(
        FolderCase{"NoPicturesFolder", nullptr, nullptr, false, ""},
        FolderCase{"NoPicturesFolderWithUserData", nullptr, nullptr, true, "Pictures/zwirbelix"},
        FolderCase{"HomePictures", nullptr, "Pictures", false, "Pictures/zwirbelix"},
        FolderCase{"NamedByUserDirs",
                   "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                   "Bilder", false, "Bilder/zwirbelix"},
        FolderCase{"NamedButMissing", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "Pictures", false, ""},
        FolderCase{"NamedButMissingWithUserData", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, true,
                   "Bilder/zwirbelix"},
        FolderCase{"AbsoluteAndTrailingSlash", "XDG_PICTURES_DIR=\"/tmp/\"\n", nullptr, false, "/tmp/zwirbelix"},
        FolderCase{"TheHomeTurnsItOff", "XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures", true, ""},
        FolderCase{"ARelativeValueIsNoName", "XDG_PICTURES_DIR=\"Bilder\"\n", "Pictures", false, "Pictures/zwirbelix"},
        FolderCase{"TheLastLineWins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "B", false,
                   "B/zwirbelix"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScreenshotFolders, TheUserDirsFileIsReadFromXdgConfigHomeAndPathsShowTheHomeAsATilde) {
  const ScratchDirectory scratch;
  const std::string home = (scratch.path() / "home").string();
  // The home gets no .config folder, so Fotos can only be found through the file in
  // XDG_CONFIG_HOME.
  std::filesystem::create_directories(home + "/Fotos");
  std::filesystem::create_directories(scratch.path() / "config");
  writeFile((scratch.path() / "config" / "user-dirs.dirs").string(),
            std::string_view("XDG_PICTURES_DIR=\"$HOME/Fotos\"\n"));
  const ScopedVariable homeVariable("HOME", home.c_str());
  const ScopedVariable config("XDG_CONFIG_HOME", (scratch.path() / "config").c_str());
  EXPECT_EQ(screenshotFolder(false), home + "/Fotos/zwirbelix");
  EXPECT_EQ(shownPath(home + "/Fotos/zwirbelix/zwirbelix-0001.png"), "~/Fotos/zwirbelix/zwirbelix-0001.png");
  // This path starts with the same characters as the home but lies in a sibling folder, so a bare
  // prefix match would wrongly shorten it.
  EXPECT_EQ(shownPath(home + "x/a.png"), home + "x/a.png");
  EXPECT_EQ(shownPath("zwirbelix-0001.png"), "zwirbelix-0001.png");

  EXPECT_EQ(makeScreenshotFolder(home + "/Fotos/zwirbelix/deeper"), "");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/Fotos/zwirbelix/deeper"));
  // A regular file in the middle of the path makes creating the folder fail, which must come back
  // as a text that is not empty.
  writeFile(home + "/file", std::string_view("x"));
  EXPECT_NE(makeScreenshotFolder(home + "/file/zwirbelix"), "");
}

}  // namespace
}  // namespace zwirbelix::test
