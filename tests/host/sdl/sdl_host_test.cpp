// F12 on the desktop: the canvas of that moment as the next numbered PNG in
// the working folder, the same picture the headless host writes, and nothing
// else changed. On SDL's window-less video driver.
#include "host/sdl/sdl_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/png/canvas_png.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/files.h"
#include "support/kill_loop.h"

namespace zwirbelix::test {
namespace {

// Colour bars, some lettering and a palette changed from the default one.
void drawPicture(Canvas& canvas) {
  canvas.resetCanvas();
  for (int i = 0; i < 16; ++i) canvas.fillBox(40 * i, 0, 40 * i + 39, 399, i);
  canvas.setTextColour(15);
  canvas.printAt(27, 2, "Zwirbelix screenshot.");
  canvas.setPaletteEntry(3, paletteValue(63, 31, 1));
  canvas.setPaletteEntry(9, paletteValue(5, 62, 40));
}

void pushF12() {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.sym = SDLK_F12;
  down.key.keysym.scancode = SDL_SCANCODE_F12;
  ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
}

class SdlScreenshot : public ::testing::Test {
 protected:
  void SetUp() override { start(""); }
  void start(const std::string& screenshotFolder) {
    machine.reset();
    host.reset();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlOptions options;
    options.scale = ScaleSetting{ScaleMode::whole, 1};
    options.mute = true;
    options.screenshotFolder = screenshotFolder;
    host.emplace(options);
    machine.emplace(*host);
  }
  void TearDown() override {
    machine.reset();
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  // F12 through the host's event pump, what it printed, and the keys the game got.
  std::string pressF12() {
    pushF12();
    ::testing::internal::CaptureStdout();
    host->pumpEvents(*machine);
    return ::testing::internal::GetCapturedStdout();
  }

  ScratchDirectory scratch;
  std::optional<SdlHost> host;
  std::optional<Machine> machine;
};

TEST_F(SdlScreenshot, F12WritesTheHeadlessPictureAsTheNextFreeNumber) {
  drawPicture(machine->canvas);
  host->present(*machine);

  // The headless host's picture of the same canvas, beside it.
  HeadlessHost headless;
  Machine same(headless);
  drawPicture(same.canvas);
  ASSERT_TRUE(writeCanvasPng(same.canvas, (scratch.path() / "headless.png").string()));

  EXPECT_EQ(pressF12(), "zwirbelix: screenshot zwirbelix-0001.png\n");
  EXPECT_EQ(pollKey(*machine), "") << "F12 reached the game";
  ASSERT_TRUE(std::filesystem::exists("zwirbelix-0001.png"));
  EXPECT_EQ(readBytes("zwirbelix-0001.png"), readBytes("headless.png"));
  std::vector<std::uint8_t> indices;
  std::array<std::uint32_t, 16> palette{};
  ASSERT_TRUE(readCanvasPng("zwirbelix-0001.png", indices, palette));
  EXPECT_EQ(palette, machine->canvas.palette());
  EXPECT_EQ(indices, std::vector<std::uint8_t>(machine->canvas.pixels(),
                                               machine->canvas.pixels() + Canvas::kWidth * Canvas::kHeight));

  // The next one is the next number; a file already there is skipped, never written over.
  machine->canvas.fillBox(0, 0, 39, 39, 12);
  EXPECT_EQ(pressF12(), "zwirbelix: screenshot zwirbelix-0002.png\n");
  writeFile("zwirbelix-0003.png", std::string_view("someone's"));
  EXPECT_EQ(pressF12(), "zwirbelix: screenshot zwirbelix-0004.png\n");
  EXPECT_EQ(readFile("zwirbelix-0003.png"), "someone's");
  ASSERT_TRUE(readCanvasPng("zwirbelix-0002.png", indices, palette));
  EXPECT_EQ(indices[0], 12) << "the second screenshot is of its own moment";
  EXPECT_EQ(scratch.entries(), (std::vector<std::string>{"headless.png", "zwirbelix-0001.png", "zwirbelix-0002.png",
                                                         "zwirbelix-0003.png", "zwirbelix-0004.png"}));
  EXPECT_EQ(pollKey(*machine), "");
}

TEST_F(SdlScreenshot, AFolderThatTakesNoFileIsReportedInOneLineAndTheGameGoesOn) {
  start((scratch.path() / "gone").string());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(pressF12(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zwirbelix: cannot write a screenshot: No such file or directory\n");
  EXPECT_TRUE(scratch.entries().empty());
  EXPECT_EQ(pollKey(*machine), "");
}

TEST_F(SdlScreenshot, AFolderWithEveryNumberTakenIsReportedInOneLineAndNothingIsWritten) {
  for (int n = 1; n <= 9999; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "zwirbelix-%04d.png", n);
    writeFile(name, std::string_view());
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(pressF12(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "zwirbelix: cannot write a screenshot: every name from zwirbelix-0001.png to zwirbelix-9999.png is taken "
            "in the working folder\n");
  EXPECT_EQ(scratch.entries().size(), 9999u) << "no temporary left";
  EXPECT_EQ(pollKey(*machine), "");
}

// Screenshots written in a child that is killed at random moments: every
// numbered file there is is a whole picture, and what a killed one left goes
// when the next screenshot takes its number. ZW_KILLED_SCREENSHOTS sets how
// many (default 100).
TEST(NumberedScreenshots, KilledAtRandomMomentsLeaveWholePicturesOnly) {
  const char* wanted = std::getenv("ZW_KILLED_SCREENSHOTS");
  const int rounds = wanted ? std::max(1, std::atoi(wanted)) : 100;
  ScratchDirectory scratch;
  HeadlessHost headless;
  Machine machine(headless);
  drawPicture(machine.canvas);
  ASSERT_TRUE(writeCanvasPng(machine.canvas, "whole.png"));
  const std::vector<std::uint8_t> whole = readBytes("whole.png");
  std::filesystem::remove("whole.png");
  int timed = 0;
  const long shotMicros =
      microsPerWrite(10, [&] { timed += writeNumberedCanvasPng(machine.canvas, "", "timed").has_value(); });
  ASSERT_EQ(timed, 10) << "the timed screenshots failed";
  for (const auto& e : scratch.entries()) std::filesystem::remove(e);

  std::mt19937 random(2468);
  KillTally tally;
  tally.killed = rounds;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(
        writeKilledAtRandom([&](int) { writeNumberedCanvasPng(machine.canvas, "", "zwirbelix"); }, shotMicros, random))
        << "the child writing screenshots ended by itself";
    // The files that are not numbered pictures; the torn pictures counted once, after the kill.
    const auto pictures = [&](bool afterKill) {
      int others = 0;
      for (const std::string& name : scratch.entries()) {
        if (name.size() == 18 && name.ends_with(".png")) {
          tally.torn += afterKill && readBytes(name) != whole;
        } else {
          ++others;
        }
      }
      return others;
    };
    tally.leftTemporary += pictures(true) > 0;
    // The next screenshot takes the number the killed one did not get, and what it left.
    ASSERT_TRUE(writeNumberedCanvasPng(machine.canvas, "", "zwirbelix"));
    tally.stray += pictures(false) > 0;
    for (const auto& e : scratch.entries()) std::filesystem::remove(e);
  }
  expectKillsHarmless("screenshots", "torn pictures", tally,
                      "no kill landed while a picture was written: the test proves nothing");
}

}  // namespace
}  // namespace zwirbelix::test
