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
ScaleSetting whole(int n) { return {ScaleMode::whole, n}; }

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
    EXPECT_EQ(parseSettings(c.text).errors, std::vector<std::string>{c.error}) << c.what;
  }
  // The whole complaint, binary and long as the line may be, is one line of text.
  ScratchDirectory scratch;
  writeFile("zwirbelix.conf", std::string("fullscreen = \0\0\0") + std::string(6000, '\x7f') + "\n");
  std::vector<std::string> complaints;
  EXPECT_EQ(loadSettings("zwirbelix.conf", complaints), Settings{});
  ASSERT_EQ(complaints.size(), 1u);
  const std::string& complaint = complaints[0];
  EXPECT_LT(complaint.size(), 160u) << complaint;
  EXPECT_EQ(complaint.find_first_of(std::string("\0\n\x7f", 3)), std::string::npos) << complaint;
  EXPECT_TRUE(complaint.ends_with("...: skipped")) << complaint;
}

TEST(SettingsFile, IsWrittenWholeIntoItsNewFolderAndReadBack) {
  ScratchDirectory scratch;
  const std::string path = (scratch.path() / "conf/zwirbelix/zwirbelix.conf").string();
  std::vector<std::string> complaints{"stale"};
  EXPECT_EQ(loadSettings(path, complaints), Settings{}) << "no file yet";
  EXPECT_TRUE(complaints.empty()) << "a missing file is no fault";

  const Settings s{true, kFit, false};
  ASSERT_EQ(saveSettings(path, s), "");
  EXPECT_EQ(loadSettings(path, complaints), s);
  EXPECT_TRUE(complaints.empty());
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
  EXPECT_EQ(loadSettings(real, complaints), (Settings{false, whole(2), true}));
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SettingsFile, LinesNotUnderstoodAreSkippedEachWithOneComplaint) {
  ScratchDirectory scratch;
  writeFile("zwirbelix.conf", std::string_view("fullscreen = on\nscale = huge\n"));
  std::vector<std::string> complaints;
  EXPECT_EQ(loadSettings("zwirbelix.conf", complaints), (Settings{true, std::nullopt, std::nullopt}));
  EXPECT_EQ(complaints, std::vector<std::string>{"the settings file zwirbelix.conf, line 2: scale is whole, fit or a "
                                                 "number from 1 to 16, not 'huge': skipped"});
  // A newer version's keys and a broken line among the known ones: the known ones are taken.
  writeFile("zwirbelix.conf",
            std::string_view("# mine\nvolume = 7\nsound = off\nsound = loud\npegs = symbols\nwhat?\nhint = off\n"));
  EXPECT_EQ(loadSettings("zwirbelix.conf", complaints), (Settings{.sound = false, .pegSymbols = true, .hint = false}));
  EXPECT_EQ(complaints, (std::vector<std::string>{
                            "the settings file zwirbelix.conf, line 2: unknown setting 'volume': skipped",
                            "the settings file zwirbelix.conf, line 4: sound is on or off, not 'loud': skipped",
                            "the settings file zwirbelix.conf, line 6: no '=' in 'what?': skipped",
                        }));
  // No home to keep the file in: said, once, by the start that loads it.
  EXPECT_EQ(loadSettings("", complaints), Settings{});
  EXPECT_EQ(complaints, std::vector<std::string>{
                            "no home folder (HOME is not set, the account names none): settings are not remembered"});
  // A folder where the file should be cannot be read.
  std::filesystem::create_directory("folder.conf");
  EXPECT_EQ(loadSettings("folder.conf", complaints), Settings{});
  ASSERT_EQ(complaints.size(), 1u);
  EXPECT_EQ(complaints[0].find('\n'), std::string::npos);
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
  std::vector<std::string> complaints;
  const ChildResult child = runInChild(
      [&] {
        std::vector<std::string> said;
        const bool none = loadSettings("zwirbelix.conf", said) == Settings{};
        for (const std::string& line : said) std::fprintf(stderr, "%s|", line.c_str());
        if (!none) throw ProgramExit{2};
      },
      30);
  EXPECT_FALSE(child.overTime) << "the start waited for the FIFO";
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.output, "cannot read the settings file zwirbelix.conf: Not a regular file: settings ignored|");
  EXPECT_EQ(saveSettings("zwirbelix.conf", Settings{true, std::nullopt, std::nullopt}),
            "cannot write the settings file zwirbelix.conf: Not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo("zwirbelix.conf"));

  std::filesystem::create_symlink("kept.conf", "link.conf");
  ASSERT_EQ(saveSettings("link.conf", Settings{true, std::nullopt, std::nullopt}), "");
  EXPECT_TRUE(std::filesystem::is_symlink("link.conf"));
  EXPECT_EQ(loadSettings("kept.conf", complaints), (Settings{true, std::nullopt, std::nullopt}));
  EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"kept.conf", "link.conf", "zwirbelix.conf"}));
}

// Two games running at once, or the player's editor and a game: what was
// written after the start survives the next key of the game started first.
TEST(SettingsFile, WhatWasWrittenSinceTheStartSurvivesTheNextChange) {
  ScratchDirectory scratch;
  writeFile("zwirbelix.conf", std::string_view("# my settings\nsound = off\nvolume = 7\n"));
  SettingsFile first("zwirbelix.conf");
  std::vector<std::string> complaints;
  EXPECT_EQ(first.load(complaints), (Settings{.sound = false}));
  // Another game's F8, then a line added by hand.
  ASSERT_EQ(SettingsFile("zwirbelix.conf").remember(Settings{.captions = true}), "");
  writeFile("zwirbelix.conf", readFile("zwirbelix.conf") + "pause = never\n");
  // The first game's F7.
  ASSERT_EQ(first.remember(Settings{.pegSymbols = true}), "");
  EXPECT_EQ(readFile("zwirbelix.conf"),
            "# my settings\nsound = off\nvolume = 7\npegs = symbols\ncaptions = on\npause = never\n");
  EXPECT_EQ(loadSettings("zwirbelix.conf", complaints),
            (Settings{.sound = false, .pegSymbols = true, .captions = true, .pause = PausePolicy::never}));
}

// A FIFO by the file's name is one line at the start, and the keys after it
// say nothing more, write nothing and never wait for it.
TEST(SettingsFile, AFifoIsOneLineARunAndNeverWrittenOrWaitedFor) {
  ScratchDirectory scratch;
  ASSERT_EQ(::mkfifo("zwirbelix.conf", 0666), 0);
  const ChildResult child = runInChild(
      [] {
        SettingsFile file("zwirbelix.conf");
        std::vector<std::string> said;
        if (file.load(said) != Settings{}) throw ProgramExit{2};
        // The start hands the host what it said.
        SettingsFile host(file.path(), file.trouble());
        for (const Settings& changed : {Settings{.fullscreen = true}, Settings{.sound = false}}) {
          said.push_back(host.remember(changed));
        }
        for (const std::string& line : said) std::fprintf(stderr, "[%s]", line.c_str());
      },
      30);
  EXPECT_FALSE(child.overTime) << "a key waited for the FIFO";
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.output, "[cannot read the settings file zwirbelix.conf: Not a regular file: settings ignored][][]");
  EXPECT_TRUE(std::filesystem::is_fifo("zwirbelix.conf"));
  EXPECT_EQ(scratch.entries(), std::vector<std::string>{"zwirbelix.conf"});
}

// A file that cannot be read is not replaced, and its trouble is said once,
// at the first key that meets it; another trouble is said again.
TEST(SettingsFile, AFileItCannotReadIsLeftAsItIsAndSaidOnce) {
  ScratchDirectory scratch;
  const std::string large = "# " + std::string(kLargestSettingsFile, 'x') + "\nsound = on\n";
  writeFile("zwirbelix.conf", large);
  std::vector<std::string> complaints;
  EXPECT_EQ(loadSettings("zwirbelix.conf", complaints), Settings{});
  EXPECT_EQ(complaints,
            std::vector<std::string>{"cannot read the settings file zwirbelix.conf: File too large: settings ignored"});
  SettingsFile file("zwirbelix.conf");
  EXPECT_EQ(file.remember(Settings{.sound = false}), "cannot write the settings file zwirbelix.conf: File too large");
  EXPECT_EQ(file.remember(Settings{.sound = true}), "") << "said once a run";
  EXPECT_EQ(readFile("zwirbelix.conf"), large) << "a file it could not read was replaced";
  // The largest file it reads is updated.
  const std::string largest = "sound = on\n# " + std::string(kLargestSettingsFile - 14, 'x') + "\n";
  ASSERT_EQ(largest.size(), kLargestSettingsFile);
  writeFile("zwirbelix.conf", largest);
  EXPECT_EQ(file.remember(Settings{.sound = false}), "");
  EXPECT_EQ(readFile("zwirbelix.conf"), "sound = off" + largest.substr(10));
  // Another trouble is news.
  std::filesystem::remove("zwirbelix.conf");
  ASSERT_EQ(::mkfifo("zwirbelix.conf", 0666), 0);
  EXPECT_EQ(file.remember(Settings{.sound = true}),
            "cannot write the settings file zwirbelix.conf: Not a regular file");
  EXPECT_TRUE(std::filesystem::is_fifo("zwirbelix.conf"));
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
  KillTally tally;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(writeKilledAtRandom(save, saveMicros, random)) << "the rewriting child ended by itself";
    ++tally.killed;
    const std::string now = readFile(path);
    if (now != contents[0] && now != contents[1]) ++tally.torn;
    if (scratch.entries().size() > 1) ++tally.leftTemporary;
    // The next rewrite clears what the killed one left.
    ASSERT_EQ(saveSettings(path, settings[round % 2]), "");
    if (scratch.entries() != std::vector<std::string>{"zwirbelix.conf"}) ++tally.stray;
  }
  expectKillsHarmless("settings rewrites", "torn files", tally,
                      "no kill landed between the new file and its rename: the test proves nothing");
}

}  // namespace
}  // namespace zwirbelix::test
