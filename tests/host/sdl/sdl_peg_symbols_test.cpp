// F7 on the desktop: the machine learns that the pegs carry symbols, and the
// settings file keeps it for the next start. On SDL's window-less video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "host/sdl/sdl_host.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

class SdlPegSymbols : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void TearDown() override {
    machine.reset();
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  void open(bool pegSymbols) {
    machine.reset();
    host.reset();
    SdlOptions options;
    options.scale = ScaleSetting{ScaleMode::whole, 1};
    options.mute = true;
    options.settingsPath = settingsFile;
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
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
  }
  std::string settings() const { return readFile(settingsFile); }

  ScratchDirectory scratch;
  std::string settingsFile = (scratch.path() / "zwirbelix.conf").string();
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
  EXPECT_EQ(pollKey(*machine), (std::string{'\0', '\x5a'}));
}

TEST_F(SdlPegSymbols, AStartWithThemOnTellsTheMachine) {
  open(true);
  eventCheckpoint(*machine);
  EXPECT_TRUE(machine->display.pegSymbols);
  EXPECT_FALSE(std::filesystem::exists(settingsFile)) << "a start writes nothing";
}

}  // namespace
}  // namespace zwirbelix::test
