#include "presentation/title_screen.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "presentation/data_tables.h"
#include "presentation/lettering.h"
#include "support/golden.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

// The title screen as the start-up shows it, watched at every idle of its
// cycling loop: one entry per loop step, the value of palette entry 1 then.
class TitleScreen : public ::testing::Test {
 protected:
  // Runs the screen; pressAtStep presses a key during that step (0: never,
  // the test queues keys itself).
  void run(std::size_t pressAtStep) {
    headless.host.setIdleHook([this, pressAtStep](Machine& m) {
      if (!firstIdle) firstIdle = m.canvas;
      const PaletteValue v = m.canvas.paletteEntry(1);
      if (steps.empty() || steps.back() != v) {
        steps.push_back(v);
        if (steps.size() == pressAtStep) m.keyboard.press("x");
      }
    });
    showTitleScreen(g.machine, g.cycling);
  }

  HeadlessGame headless;
  Game& g = headless.game;
  std::vector<PaletteValue> steps;
  std::optional<Canvas> firstIdle;
};

TEST_F(TitleScreen, AKeyPressedBeforeEndsItAfterTheFirstStepAndIsConsumed) {
  g.machine.keyboard.press("a");
  g.machine.keyboard.press("b");
  run(0);
  EXPECT_EQ(steps.size(), 1u);
  ASSERT_EQ(g.machine.keyboard.queue.size(), 1u);
  EXPECT_EQ(g.machine.keyboard.queue.front(), "b");
}

TEST_F(TitleScreen, SetsFollowOneTwoThreeAndOneAgainRotatingAsTheyGo) {
  run(451);
  ASSERT_EQ(steps.size(), 451u);
  const PaletteValue sets[4][11] = {
      {},
      {0, 393216, 655360, 1048576, 1310720, 1638400, 2031616, 2359296, 2752512, 3211264, 3604480},
      {0, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60},
      {0, 1536, 3072, 4608, 6144, 7680, 9216, 10752, 12288, 13824, 16128},
  };
  for (std::size_t n = 1; n <= 451; ++n) {
    // After its r-th rotation a set shows its entry r mod 10 + 1 in palette entry 1.
    const std::size_t set = n <= 150 ? 1 : n <= 300 ? 2 : n <= 450 ? 3 : 1;
    const std::size_t rotations = n <= 450 ? n - 150 * (set - 1) : 151;
    EXPECT_EQ(steps[n - 1], sets[set][rotations % 10 + 1]) << "step " << n;
  }
  EXPECT_TRUE(g.machine.keyboard.queue.empty());
}

TEST_F(TitleScreen, ReturnsWithTheDefaultPalette) {
  run(170);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g.canvas.paletteEntry(i), Canvas::defaultPaletteEntry(i)) << "entry " << i;
  // While it ran, entry 13 held the instructions' shadow colour.
  ASSERT_TRUE(firstIdle);
  EXPECT_EQ(firstIdle->paletteEntry(13), 4123u);
}

TEST_F(TitleScreen, TextPrintedBeforeStaysAboveTheFrame) {
  g.canvas.printLine("BLASTER environment variable not set.");
  const Canvas before = g.canvas;
  g.machine.keyboard.press(" ");
  run(0);
  EXPECT_TRUE(sameIn(g.canvas, before, 0, 0, Canvas::kWidth - 1, 96));
  EXPECT_FALSE(sameIn(g.canvas, Canvas(), 0, 0, Canvas::kWidth - 1, 15)) << "the message is there";
}

// Every text is centred on x 320: its colour-14 pixels inside the frame are
// exactly those of the text drawn alone at x 320 - 4n, and its shadow shows one pixel right and
// down below the text's last glyph row.
TEST_F(TitleScreen, TextsAreCentredWithTheirShadows) {
  g.machine.keyboard.press(" ");
  run(0);
  ASSERT_TRUE(firstIdle);
  const Canvas& screen = *firstIdle;
  struct Text {
    std::string text;
    int y, x, shadow;
  };
  std::vector<Text> texts = {
      {"Z W I R B E L I X", 116, 252, 1},
      {"P R E S S   K E Y", 390, 252, 1},
  };
  for (const auto& [y, text] : instructionLines())
    texts.push_back({text, y, 320 - 4 * static_cast<int>(text.size()), 13});
  EXPECT_EQ(texts[2].x, 132);
  for (const Text& t : texts) {
    SCOPED_TRACE(t.text);
    Canvas alone, shadow;
    drawLargeText(alone, t.text, t.x, t.y, 14, 0);
    drawLargeText(shadow, t.text, t.x + 1, t.y + 1, t.shadow, 0);
    int letters = 0;
    for (int y = t.y + 1; y <= t.y + 8; ++y) {
      for (int x = 101; x <= 539; ++x) {
        ASSERT_EQ(screen.getPixel(x, y) == 14, alone.getPixel(x, y) == 14) << "(" << x << ", " << y << ")";
        letters += alone.getPixel(x, y) == 14;
      }
    }
    EXPECT_GT(letters, 0);
    const int y = t.y + 8;
    for (int x = 101; x <= 539; ++x) {
      if (alone.getPixel(x, y) == 14) continue;
      ASSERT_EQ(screen.getPixel(x, y) == t.shadow, shadow.getPixel(x, y) == t.shadow) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(TitleScreen, GoldenTitleScreen) {
  g.machine.keyboard.press(" ");
  run(0);
  ASSERT_TRUE(firstIdle);
  EXPECT_TRUE(matchesGolden(*firstIdle, "title_screen.png"));
}

}  // namespace
}  // namespace zwirbelix::test
