// The picture written into the window's own surface (SDL's dummy video
// driver keeps one in memory): only what changed is written and sent, and an
// overlay is drawn over every row sent and gets its own rows written afresh.
#include "host/sdl/video/surface_presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "host/sdl/input/sdl_pointer.h"
#include "host/sdl/sdl_support.h"
#include "host/sdl/window_overlay.h"
#include "pc/mouse_driver.h"
#include "platform/canvas.h"

namespace zwirbelix::test {
namespace {

// A bar down the window's left edge while shown; tells what it was asked.
struct BarOverlay : WindowOverlay {
  // While this is false the bar is not painted, but the rows asked for are still recorded, so a
  // test can take the bar away and go on watching what is sent.
  bool shown = true;
  std::vector<RowRange> ownRows;  // handed out once, by the next frame
  std::vector<RowRange> drawnOver;
  void changedRows(Size, std::vector<RowRange>& rows) override {
    // Appended, since the list belongs to the caller and may already hold rows of its own.
    rows.insert(rows.end(), ownRows.begin(), ownRows.end());
    ownRows.clear();
  }
  void drawOver(const WindowPixels& window, RowRange rows) override {
    // Recorded before the check of shown, or the frame that removes the bar would look as if
    // nothing had been drawn over.
    drawnOver.push_back(rows);
    if (!shown) return;
    for (int y = rows.top; y < rows.bottom; ++y) {
      // The pitch counts bytes, so the row is found on the byte pointer before the cast to 32-bit
      // pixels.
      auto* row = reinterpret_cast<std::uint32_t*>(window.pixels + y * window.pitchBytes);
      for (int x = 0; x < 10; ++x) row[x] = 0x00FF00FF;
    }
  }
};

class SurfacePresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before SDL starts, because the video driver is chosen when its video part is
    // initialised.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    sdl = SdlLibrary::start(SDL_INIT_VIDEO);
    ASSERT_TRUE(sdl) << SDL_GetError();
    window.reset(SDL_CreateWindow("test", 0, 0, 640, 480, 0));
    ASSERT_TRUE(window) << SDL_GetError();
    ASSERT_TRUE(SurfacePresenter::takes(window.get()));
    presenter = std::make_unique<SurfacePresenter>(window.get());
    presenter->setOverlay(&overlay);
  }
  void TearDown() override {
    // Users go before what they use: the presenter holds the window, and the window needs SDL
    // running.
    presenter.reset();
    window.reset();
    sdl.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  bool present() {
    // Emptied first, so that drawnOver holds the ranges of this one call.
    overlay.drawnOver.clear();
    return presenter->present(canvas, pointer, mouse, false);
  }
  std::uint32_t pixel(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window.get());
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
  }
  std::uint32_t colour(int index) {
    SDL_Surface* s = SDL_GetWindowSurface(window.get());
    // Looked up in the palette as it is now: after entry 4 is changed, colour(4) is the new red,
    // not the one drawn with.
    const Rgb8 c = rgb8Of(canvas.paletteEntry(index));
    return SDL_MapRGB(s->format, c.red, c.green, c.blue);
  }

  std::unique_ptr<SdlLibrary> sdl;
  WindowHandle window;
  Canvas canvas;
  pc::MouseDriver mouse;
  SdlPointer pointer{nullptr};
  BarOverlay overlay;
  std::unique_ptr<SurfacePresenter> presenter;
};

TEST_F(SurfacePresenterTest, SendsOnlyWhatChangedAndDrawsTheOverlayOverIt) {
  canvas.fillBox(0, 0, 639, 479, 1);
  ASSERT_TRUE(present());
  EXPECT_EQ(overlay.drawnOver, (std::vector<RowRange>{{0, 480}})) << "the first frame: all of it";
  EXPECT_EQ(pixel(320, 240), colour(1));
  EXPECT_EQ(pixel(5, 240), 0x00FF00FFu);

  EXPECT_FALSE(present()) << "nothing changed";
  EXPECT_TRUE(overlay.drawnOver.empty());
  canvas.setPixel(300, 100, 1);
  EXPECT_FALSE(present()) << "drawn again in the same colour";

  // Neighbouring rows 100 and 101 come back as one range, {100, 102}, whose end is exclusive.
  canvas.setPixel(300, 100, 4);
  canvas.setPixel(20, 101, 4);
  ASSERT_TRUE(present());
  EXPECT_EQ(overlay.drawnOver, (std::vector<RowRange>{{100, 102}}));
  EXPECT_EQ(pixel(300, 100), colour(4));
  EXPECT_EQ(pixel(5, 100), 0x00FF00FFu) << "the overlay over the rows written";

  // No pixel is touched here. Colour 4 stands at (300, 100) and (20, 101) alone, so the same two
  // rows are expected again.
  canvas.setPaletteEntry(4, paletteValue(63, 0, 0));
  ASSERT_TRUE(present());
  EXPECT_EQ(overlay.drawnOver, (std::vector<RowRange>{{100, 102}})) << "only the rows showing colour 4";
  EXPECT_EQ(pixel(20, 101), colour(4));

  // The overlay goes from rows 0 to 200: they show the picture again.
  overlay.shown = false;
  overlay.ownRows = {{0, 200}};
  ASSERT_TRUE(present());
  EXPECT_EQ(overlay.drawnOver, (std::vector<RowRange>{{0, 200}}));
  EXPECT_EQ(pixel(5, 150), colour(1));
  EXPECT_EQ(pixel(5, 300), 0x00FF00FFu) << "rows not sent are left as they were";

  // The canvas has not changed since the last frame, yet all 480 rows must go out, which clears
  // the old bar from row 300.
  presenter->mustRedraw();
  ASSERT_TRUE(present());
  EXPECT_EQ(overlay.drawnOver, (std::vector<RowRange>{{0, 480}}));
  EXPECT_EQ(pixel(5, 300), colour(1));
}

}  // namespace
}  // namespace zwirbelix::test
