// Where the player's files live: one XDG rule for the data folder, the
// settings file and the config folder's user-dirs file, whose pictures
// folder a file that is none never holds up.
#include "platform/files/user_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/environment.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

TEST(DataFolder, LivesInTheDataHomeOrUnderHome) {
  ScopedVariable home("HOME", "/home/player");
  const std::vector<std::pair<const char*, const char*>> named{
      {"/srv/data", "/srv/data/zwirbelix"}, {"/srv/data//", "/srv/data/zwirbelix"}, {"/", "/zwirbelix"}};
  for (const auto& [value, folder] : named) {
    ScopedVariable data("XDG_DATA_HOME", value);
    EXPECT_EQ(dataFolder(), folder) << value;
  }
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    ScopedVariable data("XDG_DATA_HOME", unusable);
    EXPECT_EQ(dataFolder(), "/home/player/.local/share/zwirbelix") << (unusable ? unusable : "unset");
  }
}

TEST(ConfigFolder, IsTheConfigHomeOrUnderHomeWithoutTrailingSlashes) {
  ScopedVariable home("HOME", "/home/player");
  {
    ScopedVariable config("XDG_CONFIG_HOME", "/srv/conf//");
    EXPECT_EQ(configFolder(), "/srv/conf");
  }
  {
    ScopedVariable config("XDG_CONFIG_HOME", "/");
    EXPECT_EQ(configFolder(), "/");
    EXPECT_EQ(settingsPath(), "/zwirbelix/zwirbelix.conf");
  }
  ScopedVariable config("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(configFolder(), "/home/player/.config");
}

TEST(SettingsFile, LivesInTheConfigHomeOrUnderHome) {
  ScopedVariable home("HOME", "/home/player");
  {
    ScopedVariable config("XDG_CONFIG_HOME", "/srv/conf//");
    EXPECT_EQ(settingsPath(), "/srv/conf/zwirbelix/zwirbelix.conf");
  }
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/conf"}) {
    ScopedVariable config("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(settingsPath(), "/home/player/.config/zwirbelix/zwirbelix.conf") << (unusable ? unusable : "unset");
  }
}

// A user-dirs file that is no file of folder names (a FIFO, an endless
// device, one too large) never holds up the start nor fills the memory: it
// is said in one line and the default pictures folder is used.
TEST(PicturesFolder, AUserDirsFileThatIsNoneIsSaidAndPassedOver) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* reason;
  };
  const std::vector<Case> cases{
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "Not a regular file"},
      {"a link to an endless device",
       [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }, "Not a regular file"},
      {"a line without end",
       [](const std::string& path) {
         writeFile(path, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n" + std::string(1 << 20, 'x'));
       },
       "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory scratch;
    const std::string home = (scratch.path() / "home").string();
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(home + "/Bilder");
    const ScopedVariable homeVariable("HOME", home.c_str());
    const ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    const std::string path = home + "/.config/user-dirs.dirs";
    c.make(path);
    const ChildResult child = runInChild(
        [&] {
          std::string complaint;
          const std::string folder = picturesFolder(&complaint);
          std::fprintf(stderr, "%s|%s", folder.c_str(), complaint.c_str());
        },
        10);
    EXPECT_FALSE(child.overTime) << "it waited";
    EXPECT_EQ(child.output,
              home + "/Pictures|cannot read " + path + ": " + c.reason + ": the default pictures folder is used");
  }
}

}  // namespace
}  // namespace zwirbelix::test
