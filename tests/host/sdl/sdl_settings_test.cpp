// The settings file: what its lines mean, what is not understood, the
// command line over it, where it lives and how it is written.
#include "host/sdl/sdl_settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/kill_loop.h"

namespace zwirbelix::test {
namespace {

constexpr ScaleSetting kFit{ScaleMode::fit, 0};
constexpr ScaleSetting kWhole{ScaleMode::whole, 0};
ScaleSetting whole(int n) { return {ScaleMode::whole, n}; }
const Settings kSymbolPegs{std::nullopt, std::nullopt, std::nullopt, true};
const Settings kPlainPegsMuted{std::nullopt, std::nullopt, false, false};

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
        LinesCase{"PegsWithSymbols", "pegs = symbols\n", kSymbolPegs, nullptr},
        LinesCase{"PlainPegs", "sound = on\npegs=plain\n", {std::nullopt, std::nullopt, true, false}, nullptr},
        LinesCase{"BadPegs", "pegs = on\n", {}, "line 1: pegs is plain or symbols, not 'on'"},
        LinesCase{"ABadPegsAfterAGoodOne", "pegs = symbols\npegs = Symbols\n", {}, "line 2: pegs is plain or symbols"},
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
        LinesCase{"KeyboardAndPause", "keyboard = on\npause = unfocused\n",
                  Settings{.keyboardPlay = true, .pause = PausePolicy::unfocused}, nullptr},
        LinesCase{"PauseNever", "pause = never\n", Settings{.pause = PausePolicy::never}, nullptr},
        LinesCase{"BadPause", "pause = always\n", {}, "line 1: pause is minimised, unfocused or never, not 'always'"},
        LinesCase{"BadKeyboard", "keyboard = 1\n", {}, "line 1: keyboard is on or off, not '1'"},
        LinesCase{"BinaryGarbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), {}, "line 1: no '='"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsComplaint, QuotesTheLineShortAndPrintable) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"a very long line", std::string(60000, 'x'), "line 1: no '=' in '" + std::string(60, 'x') + "'..."},
      {"control bytes and a NUL", std::string("sound = o\0n\x1b[31m\n", 16),
       "line 1: sound is on or off, not 'o\\x00n\\x1B[31m'"},
      {"bytes above ASCII", "scale = gro\xc3\x9f\n",
       "line 1: scale is whole, fit or a number from 1 to 16, not 'gro\\xC3\\x9F'"},
      {"an escape that would pass the limit", std::string(59, 'a') + "\x01 = on\n",
       "line 1: unknown setting '" + std::string(59, 'a') + "'..."},
      {"sixty characters exactly", std::string(60, 'k') + " = on\n",
       "line 1: unknown setting '" + std::string(60, 'k') + "'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseSettings(c.text).error, c.error) << c.what;
  }
  // The whole complaint, binary and long as the file may be, is one line of text.
  ScratchDirectory scratch;
  writeFile("zwirbelix.conf", std::string("fullscreen = \0\0\0") + std::string(60000, '\x7f') + "\n");
  std::string complaint;
  EXPECT_EQ(loadSettings("zwirbelix.conf", complaint), Settings{});
  EXPECT_LT(complaint.size(), 160u) << complaint;
  EXPECT_EQ(complaint.find_first_of(std::string("\0\n\x7f", 3)), std::string::npos) << complaint;
  EXPECT_TRUE(complaint.ends_with("...: settings ignored")) << complaint;
}

TEST(SettingsText, WhatIsWrittenReadsBackAsTheSame) {
  for (const Settings& s : {Settings{}, Settings{true, kFit, false}, Settings{false, whole(3), true},
                            Settings{std::nullopt, kWhole, std::nullopt}, kSymbolPegs, kPlainPegsMuted,
                            Settings{.keyboardPlay = false, .pause = PausePolicy::minimised},
                            Settings{.keyboardPlay = true, .pause = PausePolicy::never}}) {
    const ParsedSettings back = parseSettings(formatSettings(s));
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.settings, s) << formatSettings(s);
  }
  EXPECT_EQ(formatSettings(Settings{true, whole(2), false}).substr(formatSettings({}).size()),
            "fullscreen = on\nscale = 2\nsound = off\n");
  EXPECT_EQ(formatSettings(kSymbolPegs).substr(formatSettings({}).size()), "pegs = symbols\n");
}

TEST(SettingsPrecedence, TheCommandLineWinsEachSettingItSets) {
  const Settings file{true, kFit, false};
  EXPECT_EQ(mergeSettings(file, {}), file) << "nothing on the command line: the file";
  EXPECT_EQ(mergeSettings({}, file), file) << "no file: the command line";
  EXPECT_EQ(mergeSettings(file, Settings{std::nullopt, whole(2), std::nullopt}), (Settings{true, whole(2), false}));
  EXPECT_EQ(mergeSettings(file, Settings{std::nullopt, std::nullopt, true}), (Settings{true, kFit, true}));
  EXPECT_EQ(mergeSettings(Settings{false, std::nullopt, true}, Settings{true, std::nullopt, false}),
            (Settings{true, std::nullopt, false}));
  EXPECT_EQ(mergeSettings(kSymbolPegs, file), (Settings{true, kFit, false, true}));
  EXPECT_EQ(mergeSettings(Settings{.keyboardPlay = true, .pause = PausePolicy::never},
                          Settings{.pause = PausePolicy::unfocused}),
            (Settings{.keyboardPlay = true, .pause = PausePolicy::unfocused}));
  EXPECT_EQ(parseScale("fit"), kFit);
  EXPECT_EQ(parseScale("whole"), kWhole);
  EXPECT_EQ(parseScale("4"), whole(4));
  EXPECT_EQ(parseScale("Fit"), std::nullopt);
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
  // No home to keep the file in: said, once, by the start that loads it.
  EXPECT_EQ(loadSettings("", complaint), Settings{});
  EXPECT_EQ(complaint, "no home folder (HOME is not set, the account names none): settings are not remembered");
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

// What is not a regular file is one line and no settings at the start, and
// stays as it was at a save: a FIFO never holds up the start. A link that
// leads nowhere yet gets its file at its end and stays a link.
TEST(SettingsFile, AnythingButARegularFileIsOneComplaintAndNeverWaitedFor) {
  ScratchDirectory scratch;
  ASSERT_EQ(::mkfifo("zwirbelix.conf", 0666), 0);
  std::string complaint;
  const ChildResult child = runInChild(
      [&] {
        std::string said;
        const bool none = loadSettings("zwirbelix.conf", said) == Settings{};
        std::fprintf(stderr, "%s", said.c_str());
        if (!none) throw ProgramExit{2};
      },
      30);
  EXPECT_FALSE(child.overTime) << "the start waited for the FIFO";
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.output, "cannot read the settings file zwirbelix.conf: Not a regular file: settings ignored");
  EXPECT_EQ(saveSettings("zwirbelix.conf", Settings{true, std::nullopt, std::nullopt}),
            "cannot write the settings file zwirbelix.conf: Not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo("zwirbelix.conf"));

  std::filesystem::create_symlink("kept.conf", "link.conf");
  ASSERT_EQ(saveSettings("link.conf", Settings{true, std::nullopt, std::nullopt}), "");
  EXPECT_TRUE(std::filesystem::is_symlink("link.conf"));
  EXPECT_EQ(loadSettings("kept.conf", complaint), (Settings{true, std::nullopt, std::nullopt}));
  EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"kept.conf", "link.conf", "zwirbelix.conf"}));
}

// Rewrites run in a child that is killed at random moments. Each time the
// file holds the old settings or the new ones whole, and after the next
// rewrite no temporary file is left. ZW_KILLED_SETTINGS_SAVES sets how many
// (default 300).
TEST(SettingsFile, RewritesKilledAtRandomMomentsLeaveOldOrNewAndNoStrayFile) {
  const char* wanted = std::getenv("ZW_KILLED_SETTINGS_SAVES");
  const int rounds = wanted ? std::max(1, std::atoi(wanted)) : 300;
  ScratchDirectory scratch;
  const std::string path = (scratch.path() / "zwirbelix.conf").string();
  const std::array<Settings, 2> settings{Settings{true, kFit, false}, Settings{false, whole(3), true}};
  const std::array<std::string, 2> contents{formatSettings(settings[0]), formatSettings(settings[1])};
  ASSERT_EQ(saveSettings(path, settings[0]), "");
  const auto save = [&](int i) { saveSettings(path, settings[static_cast<std::size_t>(i % 2)]); };
  int timed = 0, failed = 0;
  const long saveMicros = microsPerWrite(
      20, [&] { failed += !saveSettings(path, settings[static_cast<std::size_t>(timed++ % 2)]).empty(); });
  ASSERT_EQ(failed, 0) << "the timed rewrites failed";

  std::mt19937 random(54321);
  int killed = 0, leftTemporary = 0, broken = 0, stray = 0;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(writeKilledAtRandom(save, saveMicros, random)) << "the rewriting child ended by itself";
    ++killed;
    const std::string now = readFile(path);
    if (now != contents[0] && now != contents[1]) ++broken;
    if (scratch.entries().size() > 1) ++leftTemporary;
    // The next rewrite clears what the killed one left.
    ASSERT_EQ(saveSettings(path, settings[round % 2]), "");
    if (scratch.entries() != std::vector<std::string>{"zwirbelix.conf"}) ++stray;
  }
  std::printf("settings rewrites killed: %d, of them left a temporary: %d, torn files: %d, stray files: %d\n", killed,
              leftTemporary, broken, stray);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(stray, 0);
  EXPECT_GT(leftTemporary, 0) << "no kill landed between the new file and its rename: the test proves nothing";
}

}  // namespace
}  // namespace zwirbelix::test
