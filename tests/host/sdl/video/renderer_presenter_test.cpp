// The picture through SDL's software renderer (the dummy video driver gives
// it a window surface in memory): frames are drawn only when something
// changed, the canvas lands where the surface path puts it, and the pixels
// read back are the canvas's colours, scaled.
#include "host/sdl/video/renderer_presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "host/sdl/input/sdl_pointer.h"
#include "host/sdl/sdl_support.h"
#include "host/sdl/video/surface_presenter.h"
#include "pc/mouse_driver.h"
#include "platform/canvas.h"

namespace zwirbelix::test {
namespace {

class RendererPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    sdl = SdlLibrary::start(SDL_INIT_VIDEO);
    ASSERT_TRUE(sdl) << SDL_GetError();
  }
  void TearDown() override {
    presenter.reset();
    window.reset();
    sdl.reset();
    unsetenv("SDL_RENDER_DRIVER");
    unsetenv("SDL_VIDEODRIVER");
  }
  void open(int w, int h, bool fit) {
    window.reset(SDL_CreateWindow("test", 0, 0, w, h, 0));
    ASSERT_TRUE(window) << SDL_GetError();
    presenter = std::make_unique<RendererPresenter>(window.get());
    presenter->fitCanvas(fit);
  }
  bool present(bool fit = false) { return presenter->presentFrame(canvas, pointer, mouse, nullptr, 0, fit); }
  // The output's pixel as red, green and blue.
  SDL_Color pixel(int x, int y) {
    SDL_Renderer* renderer = SDL_GetRenderer(window.get());
    std::uint32_t value = 0;
    const SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &value, 4), 0) << SDL_GetError();
    return SDL_Color{static_cast<Uint8>(value >> 16), static_cast<Uint8>(value >> 8), static_cast<Uint8>(value), 255};
  }
  static bool same(SDL_Color a, Rgb8 b) { return a.r == b.red && a.g == b.green && a.b == b.blue; }

  std::unique_ptr<SdlLibrary> sdl;
  WindowHandle window;
  Canvas canvas;
  pc::MouseDriver mouse;
  SdlPointer pointer{nullptr};
  std::unique_ptr<RendererPresenter> presenter;
};

TEST_F(RendererPresenterTest, DrawsOnlyWhenSomethingChanged) {
  open(640, 480, false);
  EXPECT_STREQ(presenter->pathName(), "software");
  canvas.fillBox(0, 0, 639, 479, 1);
  ASSERT_TRUE(present()) << "the first frame";
  EXPECT_TRUE(same(pixel(320, 240), rgb8Of(canvas.paletteEntry(1))));
  EXPECT_FALSE(present()) << "nothing changed";

  canvas.setPixel(300, 100, 4);
  ASSERT_TRUE(present());
  EXPECT_TRUE(same(pixel(300, 100), rgb8Of(canvas.paletteEntry(4))));
  EXPECT_FALSE(present());

  presenter->mustRedraw();
  EXPECT_TRUE(present()) << "a spoiled window is drawn again";
  EXPECT_FALSE(present());
}

TEST_F(RendererPresenterTest, ScalesTheCanvasByWholeNumbers) {
  open(1280, 960, false);
  EXPECT_EQ(presenter->canvasRect(false), (Rect{0, 0, 1280, 960}));
  canvas.setPixel(10, 10, 4);
  ASSERT_TRUE(present());
  const Rgb8 red = rgb8Of(canvas.paletteEntry(4));
  EXPECT_TRUE(same(pixel(20, 20), red));
  EXPECT_TRUE(same(pixel(21, 21), red));
  EXPECT_FALSE(same(pixel(22, 22), red)) << "the next canvas pixel";
}

// The pointer's arithmetic depends on where the canvas lands: both paths put it in the same place.
TEST_F(RendererPresenterTest, PlacesTheCanvasAsTheSurfacePathDoes) {
  for (const bool fit : {false, true}) {
    for (const Size size : {Size{1000, 600}, Size{1280, 800}, Size{1920, 1080}}) {
      open(size.w, size.h, fit);
      const Rect byRenderer = presenter->canvasRect(fit);
      presenter.reset();
      window.reset(SDL_CreateWindow("test", 0, 0, size.w, size.h, 0));
      ASSERT_TRUE(window) << SDL_GetError();
      const SurfacePresenter surface(window.get());
      EXPECT_EQ(byRenderer, surface.canvasRect(fit)) << size.w << " x " << size.h << (fit ? " fit" : " whole");
    }
  }
}

}  // namespace
}  // namespace zwirbelix::test
