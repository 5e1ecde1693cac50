// The settings file: what its lines mean, what is not understood, the
// command line over it, where it lives and how it is written.
#include "host/sdl/sdl_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "support/environment.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

constexpr ScaleSetting kFit{ScaleMode::fit, 0};
constexpr ScaleSetting kWhole{ScaleMode::whole, 0};
ScaleSetting whole(int n) { return {ScaleMode::whole, n}; }

struct LinesCase {
  const char* name;
  std::string text;
  Settings settings;  // what the text sets
  const char* error;  // the start of the complaint, or nullptr when understood
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class SettingsLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SettingsLines, SetWhatTheySayOrAreRejectedWhole) {
  const LinesCase& c = GetParam();
  const ParsedSettings parsed = parseSettings(c.text);
  if (c.error) {
    EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    EXPECT_EQ(parsed.settings, Settings{}) << "a file not understood sets nothing";
  } else {
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.settings, c.settings);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLines,
    ::testing::Values(
        LinesCase{"Empty", "", {}, nullptr},
        LinesCase{"AllThree", "fullscreen = on\nscale = fit\nsound = off\n", {true, kFit, false}, nullptr},
        LinesCase{"NoSpacesNoLastNewline", "fullscreen=off\nscale=3", {false, whole(3), std::nullopt}, nullptr},
        LinesCase{"WholeLargestThatFits", "scale = whole\n", {std::nullopt, kWhole, std::nullopt}, nullptr},
        LinesCase{"SixteenIsTheLargest", "scale = 16\n", {std::nullopt, whole(16), std::nullopt}, nullptr},
        LinesCase{"TabsAndSpaces", "  \tsound\t=  on  \n", {std::nullopt, std::nullopt, true}, nullptr},
        LinesCase{"CommentsAndBlankLines",
                  "# mine\n\n   \n  # indented\nsound = on\n\n",
                  {std::nullopt, std::nullopt, true},
                  nullptr},
        LinesCase{"CrLf", "fullscreen = on\r\nscale = 2\r\n\r\n# x\r\n", {true, whole(2), std::nullopt}, nullptr},
        LinesCase{"TheLastOfTwoWins", "sound = on\nsound = off\n", {std::nullopt, std::nullopt, false}, nullptr},
        LinesCase{"UnknownKey", "sound = on\nvolume = 7\n", {}, "line 2: unknown setting 'volume'"},
        LinesCase{"KeysAreCaseSensitive", "Sound = on\n", {}, "line 1: unknown setting 'Sound'"},
        LinesCase{"NoEquals", "\n\nfullscreen on\n", {}, "line 3: no '='"},
        LinesCase{"EmptyKey", "= on\n", {}, "line 1: unknown setting ''"},
        LinesCase{"BadOnOff", "fullscreen = yes\n", {}, "line 1: fullscreen is on or off, not 'yes'"},
        LinesCase{"EmptyValue", "sound =\n", {}, "line 1: sound is on or off, not ''"},
        LinesCase{"ScaleZero", "scale = 0\n", {}, "line 1: scale is whole, fit or a number"},
        LinesCase{"ScaleTooLarge", "scale = 17\n", {}, "line 1: scale is whole, fit or a number"},
        LinesCase{"ScaleNotANumber", "scale = 2x\n", {}, "line 1: scale is whole, fit or a number"},
        LinesCase{"ScaleNegative", "scale = -2\n", {}, "line 1: scale is whole, fit or a number"},
        LinesCase{"ScaleHuge", "scale = 99999999999999999999\n", {}, "line 1: scale is whole, fit or a number"},
        LinesCase{"CommentAfterValue", "sound = on # yes\n", {}, "line 1: sound is on or off"},
        LinesCase{"KeyboardAndPause",
                  "keyboard = on\npause = unfocused\n",
                  {std::nullopt, std::nullopt, std::nullopt, true, PausePolicy::unfocused},
                  nullptr},
        LinesCase{"PauseNever",
                  "pause = never\n",
                  {std::nullopt, std::nullopt, std::nullopt, std::nullopt, PausePolicy::never},
                  nullptr},
        LinesCase{"BadPause", "pause = always\n", {}, "line 1: pause is minimised, unfocused or never, not 'always'"},
        LinesCase{"BadKeyboard", "keyboard = 1\n", {}, "line 1: keyboard is on or off, not '1'"},
        LinesCase{"BinaryGarbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), {}, "line 1: no '='"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsText, WhatIsWrittenReadsBackAsTheSame) {
  for (const Settings& s : {Settings{}, Settings{true, kFit, false}, Settings{false, whole(3), true},
                            Settings{std::nullopt, kWhole, std::nullopt},
                            Settings{std::nullopt, std::nullopt, std::nullopt, false, PausePolicy::minimised},
                            Settings{std::nullopt, std::nullopt, std::nullopt, true, PausePolicy::never}}) {
    const ParsedSettings back = parseSettings(formatSettings(s));
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.settings, s) << formatSettings(s);
  }
  EXPECT_EQ(formatSettings(Settings{true, whole(2), false}).substr(formatSettings({}).size()),
            "fullscreen = on\nscale = 2\nsound = off\n");
}

TEST(SettingsPrecedence, TheCommandLineWinsEachSettingItSets) {
  const Settings file{true, kFit, false};
  EXPECT_EQ(mergeSettings(file, {}), file) << "nothing on the command line: the file";
  EXPECT_EQ(mergeSettings({}, file), file) << "no file: the command line";
  EXPECT_EQ(mergeSettings(file, Settings{std::nullopt, whole(2), std::nullopt}), (Settings{true, whole(2), false}));
  EXPECT_EQ(mergeSettings(file, Settings{std::nullopt, std::nullopt, true}), (Settings{true, kFit, true}));
  EXPECT_EQ(mergeSettings(Settings{false, std::nullopt, true}, Settings{true, std::nullopt, false}),
            (Settings{true, std::nullopt, false}));
  EXPECT_EQ(mergeSettings(Settings{std::nullopt, std::nullopt, std::nullopt, true, PausePolicy::never},
                          Settings{std::nullopt, std::nullopt, std::nullopt, std::nullopt, PausePolicy::unfocused}),
            (Settings{std::nullopt, std::nullopt, std::nullopt, true, PausePolicy::unfocused}));
  EXPECT_EQ(parseScale("fit"), kFit);
  EXPECT_EQ(parseScale("whole"), kWhole);
  EXPECT_EQ(parseScale("4"), whole(4));
  EXPECT_EQ(parseScale("Fit"), std::nullopt);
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

TEST(SettingsFile, IsWrittenWholeIntoItsNewFolderAndReadBack) {
  ScratchDirectory scratch;
  const std::string path = (scratch.path() / "conf/zwirbelix/zwirbelix.conf").string();
  std::string complaint = "stale";
  EXPECT_EQ(loadSettings(path, complaint), Settings{}) << "no file yet";
  EXPECT_EQ(complaint, "") << "a missing file is no fault";

  const Settings s{true, kFit, false};
  ASSERT_EQ(saveSettings(path, s), "");
  EXPECT_EQ(loadSettings(path, complaint), s);
  EXPECT_EQ(complaint, "");
  EXPECT_EQ(std::filesystem::directory_iterator(scratch.path() / "conf/zwirbelix")->path().filename(), "zwirbelix.conf")
      << "no temporary file is left";

  // A link stays a link, to a file with the mode it had.
  const std::string real = (scratch.path() / "real.conf").string();
  writeFile(real, std::string_view("sound = on\n"));
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  std::filesystem::remove(path);
  std::filesystem::create_symlink(real, path);
  ASSERT_EQ(saveSettings(path, Settings{false, whole(2), true}), "");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(loadSettings(real, complaint), (Settings{false, whole(2), true}));
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SettingsFile, ThatCannotBeUnderstoodIsOneComplaintAndNoSettings) {
  ScratchDirectory scratch;
  writeFile("zwirbelix.conf", std::string_view("fullscreen = on\nscale = huge\n"));
  std::string complaint;
  EXPECT_EQ(loadSettings("zwirbelix.conf", complaint), Settings{});
  EXPECT_EQ(complaint,
            "the settings file zwirbelix.conf, line 2: scale is whole, fit or a number from 1 to 16, not 'huge': "
            "settings ignored");
  // A folder where the file should be cannot be read.
  std::filesystem::create_directory("folder.conf");
  EXPECT_EQ(loadSettings("folder.conf", complaint), Settings{});
  EXPECT_NE(complaint, "");
  EXPECT_EQ(complaint.find('\n'), std::string::npos);
  // Nor written: the reason, and the folder as it was.
  EXPECT_NE(saveSettings("folder.conf", Settings{true, std::nullopt, std::nullopt}), "");
  EXPECT_TRUE(std::filesystem::is_directory("folder.conf"));
  EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"folder.conf", "zwirbelix.conf"}));
}

}  // namespace
}  // namespace zwirbelix::test
