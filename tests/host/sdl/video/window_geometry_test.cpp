// Where the canvas lands in the desktop's window and which canvas pixel a
// window point is over, for the window sizes a player ends up with.
#include "host/sdl/video/window_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace zwirbelix {
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << ", " << p.y << ")"; }
}  // namespace zwirbelix

namespace zwirbelix::test {
namespace {

constexpr int kW = 640;
constexpr int kH = 480;

// The canvas in the renderer's output: fitted, or at the scale SDL took for
// the logical size (whole numbers where the window is large enough).
TEST(WindowGeometry, TheCanvasInTheWindow) {
  struct Case {
    const char* name;
    Size output;
    bool fit;
    float scale;  // SDL's logical scale, where not fitted
    Rect canvas;
    bool letterboxed;
    std::optional<int> prescale;
  };
  const Case cases[] = {
      {"whole, the window the scale made", {1280, 960}, false, 2, {0, 0, 1280, 960}, false, {}},
      {"whole, a window of any size", {1500, 1000}, false, 2, {110, 20, 1280, 960}, true, {}},
      {"whole, fullscreen at 3", {2048, 1536}, false, 3, {64, 48, 1920, 1440}, true, {}},
      {"fit, exactly the canvas's shape", {960, 720}, true, 0, {0, 0, 960, 720}, false, 2},
      {"fit, letterboxed", {1280, 1200}, true, 0, {0, 120, 1280, 960}, true, {}},
      {"fit, pillarboxed on a laptop's screen", {1366, 768}, true, 0, {171, 0, 1024, 768}, true, 2},
      {"fit, pillarboxed on a wide one", {2560, 1080}, true, 0, {560, 0, 1440, 1080}, true, 3},
      {"a window smaller than the picture", {400, 400}, false, 0.625f, {0, 50, 400, 300}, true, {}},
      {"narrower than the picture only", {600, 480}, false, 0.9375f, {0, 15, 600, 450}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect canvas = c.fit ? fitRect(c.output) : scaledRect(c.output, c.scale, c.scale);
    EXPECT_EQ(canvas, c.canvas);
    EXPECT_EQ(letterboxed(canvas, c.output), c.letterboxed);
    if (c.fit) {
      EXPECT_EQ(prescaleFor(canvas.w, 0), c.prescale);
    }
  }
}

TEST(WindowGeometry, PrescaleStaysWithinTheLargestTexture) {
  EXPECT_EQ(prescaleFor(1024, 0), 2);
  EXPECT_EQ(prescaleFor(1024, 2048), 2);
  EXPECT_EQ(prescaleFor(1024, 1279), std::nullopt) << "no texture of twice the canvas's width";
  EXPECT_EQ(prescaleFor(1440, 1900), 2) << "three times would not fit, two still helps";
  EXPECT_EQ(prescaleFor(700, 0), 2);
  EXPECT_EQ(prescaleFor(1920, 0), std::nullopt) << "a whole multiple needs none";
}

// A high-DPI screen's renderer has twice the window's pixels.
TEST(WindowGeometry, OutputPixelsBecomeWindowPixels) {
  EXPECT_EQ(outputToWindow({342, 0, 2048, 1536}, {2732, 1536}, {1366, 768}), (Rect{171, 0, 1024, 768}));
  EXPECT_EQ(outputToWindow({110, 20, 1280, 960}, {1500, 1000}, {1500, 1000}), (Rect{110, 20, 1280, 960}));
}

// The window's factor: a wanted one may fill the usable area exactly; the
// default keeps room for the window's decorations.
TEST(WindowGeometry, TheWholeScaleAWindowTakes) {
  struct Case {
    const char* name;
    Size usable;
    int wanted;
    int scale;
  };
  const Case cases[] = {
      {"--scale 2 on a desktop 1280 wide", {1280, 1024}, 2, 2},
      {"--scale 2 where the picture fills it exactly", {1280, 960}, 2, 2},
      {"--scale 3 there: the largest that fits", {1280, 1024}, 3, 2},
      {"the default there leaves the decorations room", {1280, 1024}, 0, 1},
      {"--scale 3 on a large desktop", {2048, 1536}, 3, 3},
      {"the default on a large desktop", {2048, 1536}, 0, 3},
      {"--scale 2 on a laptop", {1366, 768}, 2, 1},
      {"the default on a laptop", {1366, 768}, 0, 1},
      {"a desktop smaller than the canvas", {600, 400}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chosenWholeScale(c.wanted, c.usable), c.scale);
  }
  EXPECT_EQ(largestFit(roomForPicture({1366, 768})), (Size{960, 720})) << "fit's window on a laptop";
  EXPECT_EQ(largestFit(roomForPicture({600, 400})), (Size{kW, kH})) << "never smaller than the canvas";
}

// Window points to canvas pixels and back, in the windows a player meets;
// the pillarboxed fit window is where a pointer a band off would show.
TEST(WindowGeometry, ThePointerMapsOntoTheCanvasPixelUnderIt) {
  struct Case {
    const char* name;
    Rect canvas;  // in window pixels
    Point window;
    Point pixel;
  };
  const Case cases[] = {
      {"pillarboxed: the canvas's first column", {171, 0, 1024, 768}, {171, 0}, {0, 0}},
      {"pillarboxed: the band left of it", {171, 0, 1024, 768}, {170, 10}, {-1, 6}},
      {"pillarboxed: the middle", {171, 0, 1024, 768}, {683, 384}, {320, 240}},
      {"pillarboxed: the last column and row", {171, 0, 1024, 768}, {1194, 767}, {639, 479}},
      {"pillarboxed: the band right of it", {171, 0, 1024, 768}, {1195, 0}, {640, 0}},
      {"letterboxed", {0, 120, 1280, 960}, {641, 119}, {320, -1}},
      {"whole at 2, centred", {110, 20, 1280, 960}, {111, 21}, {0, 0}},
      {"smaller than the picture", {0, 50, 400, 300}, {399, 349}, {638, 478}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canvasPointAt(c.window, c.canvas), c.pixel);
  }
  // Where the desktop pointer is put for a canvas pixel maps back onto it,
  // in every column and row.
  for (const Rect canvas :
       {Rect{171, 0, 1024, 768}, Rect{0, 120, 1280, 960}, Rect{64, 48, 1920, 1440}, Rect{0, 0, 700, 525}}) {
    SCOPED_TRACE(::testing::Message() << "canvas at " << canvas);
    for (int x = 0; x < kW; ++x) {
      const Point back = canvasPointAt(windowPointOf({x, 0}, canvas), canvas);
      ASSERT_EQ(back.x, x) << "column " << x;
    }
    for (int y = 0; y < kH; ++y) {
      const Point back = canvasPointAt(windowPointOf({0, y}, canvas), canvas);
      ASSERT_EQ(back.y, y) << "row " << y;
    }
  }
  EXPECT_EQ(windowPointOf({320, 240}, {171, 0, 1024, 768}), (Point{683, 384})) << "the middle of the pixel";
}

}  // namespace
}  // namespace zwirbelix::test
