// The window's help, captions and hint over the picture, and the keys that
// show and close them.
#include "host/sdl/sdl_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "support/overlay_text.h"

namespace zwirbelix::test {
namespace {

// Feeds hand-made key events straight to the overlay and compares the boxes it would draw, without
// a window. Time is passed in as microseconds, so the test steps through seconds without waiting.
// The steps share one overlay and build on each other: the clip started first is still the caption
// when the hint appears.
SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

TEST(SdlOverlay, ShowsCaptionsOnlyWhenOnAndTheHintItsFewSeconds) {
  const OverlayRect picture{0, 0, 640, 480};
  SdlOverlay overlay(Language::english, false);
  overlay.clipStarted("2richti.wav", 0, 600'000);
  EXPECT_TRUE(overlay.boxes(100, 640, 480, picture).empty()) << "captions are off";
  EXPECT_FALSE(overlay.nextChangeMicros(100));
  // The clip began while captions were off, yet its caption shows at once, so the overlay keeps
  // track of clips either way.
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F8)), SdlOverlay::Taken::captionsToggled);
  EXPECT_TRUE(overlay.captionsOn());
  auto boxes = overlay.boxes(100, 640, 480, picture);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(allText(boxes[0]), "Zwei richtige\nTwo right colours\n");
  EXPECT_EQ(overlay.nextChangeMicros(100), 600'000 + Captions::kLingerMicros);
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F8, KMOD_LSHIFT)), SdlOverlay::Taken::no) << "Shift+F8 is the game's";

  overlay.showHint(1'000'000);
  boxes = overlay.boxes(1'000'000, 640, 480, picture);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(allText(boxes[0]), "F1 help \xFA F7 symbols \xFA F8 captions\nZwei richtige\nTwo right colours\n");
  // Hint and caption end at different times, and the earlier end is reported. At exactly that time
  // the caption is already gone, and the hint's end is next.
  EXPECT_EQ(overlay.nextChangeMicros(1'000'000), 600'000 + Captions::kLingerMicros);
  EXPECT_EQ(allText(overlay.boxes(600'000 + Captions::kLingerMicros, 640, 480, picture)[0]),
            "F1 help \xFA F7 symbols \xFA F8 captions\n");
  EXPECT_EQ(overlay.nextChangeMicros(3'000'000), 1'000'000 + SdlOverlay::kHintMicros);
  EXPECT_TRUE(overlay.boxes(1'000'000 + SdlOverlay::kHintMicros, 640, 480, picture).empty());

  // The help stands alone over everything; F1 again closes it.
  overlay.showHint(8'000'000);
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F1)), SdlOverlay::Taken::helpToggled);
  boxes = overlay.boxes(8'000'000, 640, 480, picture);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(textOf(boxes[0].lines[0]), "ZWIRBELIX - HELP");
  // Auto-repeat of a held F1 is swallowed without toggling, otherwise holding the key would make
  // the help flicker. The fresh press after it closes the help.
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F1, KMOD_NONE, true)), SdlOverlay::Taken::yes);
  EXPECT_EQ(overlay.takeEvent(keyDown(SDLK_F1)), SdlOverlay::Taken::helpToggled);
  EXPECT_FALSE(overlay.helpShown());
  EXPECT_TRUE(overlay.boxes(8'000'000, 640, 480, picture).empty()) << "the hint is gone once a key of it was used";
}

}  // namespace
}  // namespace zwirbelix::test
