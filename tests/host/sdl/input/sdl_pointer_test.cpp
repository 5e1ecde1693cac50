// The arrow the desktop host draws over the canvas, texel rows a band at a
// time as they go to the window's texture.
#include "host/sdl/input/sdl_pointer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pc/interrupts.h"
#include "pc/mouse_driver.h"

namespace zwirbelix::test {
namespace {

constexpr int kW = pc::MouseDriver::kScreenWidth;
constexpr int kH = pc::MouseDriver::kScreenHeight;
constexpr std::uint32_t kBackground = 0xFF0000AA, kOutline = 0xFF000000, kFill = 0xFFFFFFFF;

struct Arrow {
  pc::MouseDriver driver;
  SdlPointer pointer{nullptr};

  void show() {
    pc::Registers regs{.ax = 1};
    driver.service(regs);
  }
  std::uint32_t& at(std::vector<std::uint32_t>& frame, int x, int y) {
    return frame[static_cast<std::size_t>(y * kW + x)];
  }
  // Every band in a buffer of its own, as the host has it, then put together.
  std::vector<std::uint32_t> frame(int bandRows) {
    pointer.beginFrame(driver);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(kW * kH), kBackground);
    for (int top = 0; top < kH; top += bandRows) {
      const auto begin = frame.begin() + top * kW;
      const auto end = frame.begin() + std::min(top + bandRows, kH) * kW;
      std::vector<std::uint32_t> band(begin, end);
      pointer.draw(band, top, kOutline, kFill);
      std::copy(band.begin(), band.end(), begin);
    }
    return frame;
  }
  // Drawn into canvas indices instead, as the window's surface takes it, and
  // shown in the same colours.
  std::vector<std::uint32_t> indexFrame() {
    pointer.beginFrame(driver);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(kW * kH), 1);
    pointer.draw(std::span<std::uint8_t>(indices), 0);
    std::vector<std::uint32_t> frame(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
      frame[i] = indices[i] == 0 ? kOutline : indices[i] == 15 ? kFill : kBackground;
    }
    return frame;
  }
};

TEST(SdlPointerArrow, LooksTheSameInAnyBandsAndIsCutAtTheScreensEdges) {
  struct Place {
    int x, y;
  };
  for (const Place p : {Place{0, 0}, Place{324, 203}, Place{100, 15}, Place{634, 460}, Place{600, 470}}) {
    SCOPED_TRACE(::testing::Message() << "arrow at " << p.x << ", " << p.y);
    Arrow a;
    a.show();
    a.driver.moveTo(p.x, p.y);
    std::vector<std::uint32_t> whole = a.frame(kH);
    EXPECT_EQ(a.at(whole, p.x, p.y), kOutline) << "the tip";
    EXPECT_EQ(a.at(whole, p.x + 2, p.y + 5), kFill) << "inside";
    EXPECT_EQ(a.at(whole, p.x + 1, p.y), kBackground) << "right of the tip";
    if (p.x > 0) {
      EXPECT_EQ(a.at(whole, p.x - 1, p.y + 1), kBackground) << "left of the outline";
    }
    if (p.x + 7 < kW && p.y + 17 < kH) {
      EXPECT_EQ(a.at(whole, p.x + 7, p.y + 17), kOutline) << "the tail's end";
    }
    if (p.x + 10 >= kW) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(a.at(whole, x, p.y + 11), kBackground) << "nothing wraps to the next row";
    }
    for (const int rows : {16, 1, 7}) EXPECT_EQ(a.frame(rows), whole) << "in bands of " << rows << " rows";
    EXPECT_EQ(a.indexFrame(), whole) << "as canvas indices";
  }
}

TEST(SdlPointerArrow, HiddenLeavesEveryBandAlone) {
  Arrow a;
  a.driver.moveTo(324, 203);
  const std::vector<std::uint32_t> untouched(static_cast<std::size_t>(kW * kH), kBackground);
  EXPECT_EQ(a.frame(16), untouched);
  a.show();
  EXPECT_NE(a.frame(16), untouched);
}

// Relative motion while a peg is carried: window pixels become canvas pixels
// and what is left of one waits for the next motion, however slow the hand.
TEST(SdlPointerRelativeMotion, SlowMotionAddsUpToTheCanvasPixelsItCrosses) {
  struct Case {
    const char* name;
    int canvasSize, windowSize;
    std::vector<int> deltas;  // one motion per pass, repeated
    int repeats;
    int total;  // canvas pixels moved in all
  };
  const Case cases[] = {
      {"one window pixel at a time at scale 3", 640, 1920, {1}, 30, 10},
      {"leftwards at scale 3", 640, 1920, {-1}, 30, -10},
      {"one at a time at scale 2, upwards", 480, 960, {-1}, 9, -4},
      {"a window 1000 wide", 640, 1000, {1}, 1000, 640},
      {"a window shrunk to 400", 640, 400, {1}, 400, 640},
      {"to and fro never drifts", 640, 1920, {2, -2}, 50, 0},
      {"two forward, one back", 640, 1920, {2, -1}, 30, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RelativeMotion axis;
    int total = 0;
    for (int r = 0; r < c.repeats; ++r) {
      for (const int d : c.deltas) {
        const int step = axis.step(d, c.canvasSize, c.windowSize);
        // No motion jumps further than it would in one piece.
        EXPECT_LE(std::abs(step), (std::abs(d) * c.canvasSize + c.windowSize - 1) / c.windowSize);
        total += step;
      }
    }
    EXPECT_EQ(total, c.total);
  }
}

TEST(SdlPointerRelativeMotion, AResetForgetsWhatWasLeft) {
  RelativeMotion axis;
  EXPECT_EQ(axis.step(2, 640, 1920), 0);
  EXPECT_EQ(axis.step(1, 640, 1920), 1);
  EXPECT_EQ(axis.step(2, 640, 1920), 0);
  axis.reset();
  EXPECT_EQ(axis.step(1, 640, 1920), 0) << "the two window pixels before the reset still counted";
  EXPECT_EQ(axis.step(2, 640, 1920), 1);
}

// The motion events the desktop pointer's warps send back are told from the
// player's: an echo counts once, the warps before it are met by then, and a
// warp that never comes back is forgotten after a few more.
TEST(SdlPointerWarpEchoes, EachWarpComesBackOnceAndOnlyItsOwnPlace) {
  WarpEchoes echoes;
  EXPECT_FALSE(echoes.isEcho({10, 10})) << "no warp yet";
  echoes.warpedTo({100, 50});
  EXPECT_FALSE(echoes.isEcho({101, 50})) << "the player's motion near the warp";
  EXPECT_TRUE(echoes.isEcho({100, 50}));
  EXPECT_FALSE(echoes.isEcho({100, 50})) << "an echo counts once; the player may come back there";

  // Two warps before the events are read: the second's echo means the first's has gone by.
  echoes.warpedTo({1, 1});
  echoes.warpedTo({2, 2});
  EXPECT_TRUE(echoes.isEcho({2, 2}));
  EXPECT_FALSE(echoes.isEcho({1, 1}));

  // A warp the window system never answered does not stay in the way.
  echoes.warpedTo({7, 7});
  for (int i = 0; i < WarpEchoes::kMostPending; ++i) echoes.warpedTo({20 + i, 20});
  EXPECT_FALSE(echoes.isEcho({7, 7}));
  EXPECT_TRUE(echoes.isEcho({20, 20}));
  EXPECT_TRUE(echoes.isEcho({20 + WarpEchoes::kMostPending - 1, 20}));
}

}  // namespace
}  // namespace zwirbelix::test
