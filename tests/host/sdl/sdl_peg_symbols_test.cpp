// F7 on the desktop: the machine learns that the pegs carry symbols, and the
// settings file keeps it for the next start, with whatever else was written to
// it meanwhile; a trouble with the file is said once. On SDL's window-less
// video driver.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

// Drives a real host and machine through SDL's event queue: pressF7 queues a key, and
// eventCheckpoint lets the host handle it, after which the machine's display flag and the settings
// file are checked. Tests prepare the file and settingsTrouble as needed, then call open, which
// copies them into the host's options. The host must be open before a key is pushed, and the dummy
// driver must be set before that.
class SdlPegSymbols : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override {
    machine.reset();
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  void open(bool pegSymbols) {
    // The machine is built on a reference to the host, so it goes first here and in TearDown.
    machine.reset();
    host.reset();
    SdlOptions options;
    options.scale = ScaleSetting{ScaleMode::whole, 1};
    options.mute = true;
    options.settingsPath = settingsFile;
    options.settingsTrouble = settingsTrouble;
    options.pegSymbols = pegSymbols;
    host.emplace(options);
    machine.emplace(*host);
  }
  static void pressF7(Uint16 mod = KMOD_NONE) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = SDLK_F7;
    down.key.keysym.mod = mod;
    // A fatal assertion leaves only this helper, so the calling test would still run on after a
    // failed push.
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
  }
  std::string settings() const { return readFile(settingsFile); }

  ScratchDirectory scratch;
  // Members are initialised in the order they are declared, so scratch has to stay above this one.
  std::string settingsFile = (scratch.path() / "zwirbelix.conf").string();
  std::string settingsTrouble;  // what the start said of the file
  std::optional<SdlHost> host;
  std::optional<Machine> machine;
};

TEST_F(SdlPegSymbols, F7TurnsThemOnAndOffAndTheFileKeepsIt) {
  open(false);
  eventCheckpoint(*machine);
  EXPECT_FALSE(machine->display.pegSymbols);
  pressF7();
  eventCheckpoint(*machine);
  EXPECT_TRUE(machine->display.pegSymbols);
  // The newlines on both sides make this match a whole line, with at least one other line before
  // it.
  EXPECT_NE(settings().find("\npegs = symbols\n"), std::string::npos) << settings();
  EXPECT_EQ(pollKey(*machine), "") << "the window's key, not the game's";
  pressF7();
  eventCheckpoint(*machine);
  EXPECT_FALSE(machine->display.pegSymbols);
  EXPECT_NE(settings().find("\npegs = plain\n"), std::string::npos) << settings();
  // With Shift it is the game's key, as on the PC.
  pressF7(KMOD_LSHIFT);
  eventCheckpoint(*machine);
  EXPECT_FALSE(machine->display.pegSymbols);
  // The key arrives as two characters, a zero and a code. The braces are needed because a plain
  // literal would end at the zero.
  EXPECT_EQ(pollKey(*machine), (std::string{'\0', '\x5a'}));
}

TEST_F(SdlPegSymbols, AStartWithThemOnTellsTheMachine) {
  open(true);
  eventCheckpoint(*machine);
  EXPECT_TRUE(machine->display.pegSymbols);
  EXPECT_FALSE(std::filesystem::exists(settingsFile)) << "a start writes nothing";
}

TEST_F(SdlPegSymbols, F7KeepsWhatWasWrittenToTheFileSinceTheStart) {
  writeFile(settingsFile, std::string_view("# mine\nsound = off\n"));
  open(false);
  eventCheckpoint(*machine);
  // Another game's F8 and a line of a newer version, while this one runs.
  writeFile(settingsFile, std::string_view("# mine\nsound = off\ncaptions = on\nvolume = 7\n"));
  pressF7();
  eventCheckpoint(*machine);
  // F7 works on the file as it is now, not as it was at the start: only the pegs line is added,
  // between sound and captions, while the comment and the volume line stay.
  EXPECT_EQ(settings(), "# mine\nsound = off\npegs = symbols\ncaptions = on\nvolume = 7\n");
}

TEST_F(SdlPegSymbols, AFifoForTheFileIsSaidAtTheStartAndNeverAgain) {
  ASSERT_EQ(::mkfifo(settingsFile.c_str(), 0666), 0);
  SettingsFile start(settingsFile);
  std::vector<std::string> said;
  EXPECT_EQ(start.load(said), Settings{});
  ASSERT_EQ(said.size(), 1u);
  // Handing over the trouble already reported is what keeps the host quiet about it later, and it
  // must be set before open copies it.
  settingsTrouble = start.trouble();
  open(false);
  ::testing::internal::CaptureStderr();
  for (const bool symbols : {true, false}) {
    pressF7();
    eventCheckpoint(*machine);
    EXPECT_EQ(machine->display.pegSymbols, symbols) << "the key works without the file";
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::filesystem::is_fifo(settingsFile));
  EXPECT_EQ(scratch.entries(), std::vector<std::string>{"zwirbelix.conf"});
}

TEST_F(SdlPegSymbols, AFileGrownTooLargeIsLeftAsItIsAndSaidOnce) {
  open(false);
  // One byte over the limit, and written after the start, so the first F7 is what meets the
  // trouble.
  const std::string large(kLargestSettingsFile + 1, '#');
  writeFile(settingsFile, large);
  ::testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    pressF7();
    eventCheckpoint(*machine);
  }
  // Three presses give exactly one line, since the whole captured text is compared.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zwirbelix: cannot write the settings file " + settingsFile + ": File too large\n");
  EXPECT_EQ(settings(), large);
}

}  // namespace
}  // namespace zwirbelix::test
