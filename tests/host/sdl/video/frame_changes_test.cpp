// Which canvas rows the desktop writes and sends again: rows whose pixels
// changed, and rows that show a colour the palette changed.
#include "host/sdl/video/frame_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zwirbelix::test {
namespace {

constexpr int kW = Canvas::kWidth;
constexpr int kH = Canvas::kHeight;

struct Frames {
  // Row r in colour r % 8, and colour 9 in a spot of rows 100 to 103.
  std::vector<std::uint8_t> shown = [] {
    std::vector<std::uint8_t> f(static_cast<std::size_t>(kW * kH));
    for (int r = 0; r < kH; ++r) {
      for (int x = 0; x < kW; ++x) f[static_cast<std::size_t>(r * kW + x)] = static_cast<std::uint8_t>(r % 8);
    }
    for (int r = 100; r < 104; ++r) f[static_cast<std::size_t>(r * kW + 320)] = 9;
    return f;
  }();
  std::vector<std::uint8_t> next = shown;
  PixelLut shownLut = [] {
    PixelLut lut{};
    for (std::uint32_t i = 0; i < 16; ++i) lut[i] = i * 0x111111u;
    return lut;
  }();
  PixelLut nextLut = shownLut;
  FrameChanges changes;
  FrameChanges::Rows changed{};

  // The rows marked, after showing the next frame.
  std::vector<int> show(bool everything = false) {
    const bool any = changes.compare(next, nextLut, shown, shownLut, everything, changed);
    std::vector<int> rows;
    for (int r = 0; r < kH; ++r) {
      if (changed[static_cast<std::size_t>(r)]) rows.push_back(r);
    }
    EXPECT_EQ(any, !rows.empty());
    shown = next;
    shownLut = nextLut;
    return rows;
  }
};

TEST(FrameChanges, MarksTheRowsDrawnAndTheRowsShowingAChangedColour) {
  Frames f;
  EXPECT_EQ(f.show(true).size(), static_cast<std::size_t>(kH)) << "the first frame";
  EXPECT_TRUE(f.show().empty()) << "nothing changed";

  f.next[static_cast<std::size_t>(7 * kW + 5)] = 3;
  f.next[static_cast<std::size_t>(479 * kW + 639)] = 3;
  EXPECT_EQ(f.show(), (std::vector<int>{7, 479})) << "two pixels drawn";

  f.nextLut[9] = 0xABCDEF;
  EXPECT_EQ(f.show(), (std::vector<int>{100, 101, 102, 103})) << "colour 9 cycled";

  // Row 7 took colour 3 above: it now cycles with the rows of colour 3.
  f.nextLut[3] = 0x123456;
  std::vector<int> threes{7};
  for (int r = 3; r < kH; r += 8) threes.push_back(r);
  threes.push_back(479);
  std::sort(threes.begin(), threes.end());
  EXPECT_EQ(f.show(), threes) << "colour 3 cycled";

  // Drawn over with another colour: the row no longer shows colour 3.
  for (int x = 0; x < kW; ++x) f.next[static_cast<std::size_t>(3 * kW + x)] = 12;
  EXPECT_EQ(f.show(), (std::vector<int>{3}));
  f.nextLut[3] = 0x654321;
  threes.erase(std::find(threes.begin(), threes.end(), 3));
  EXPECT_EQ(f.show(), threes) << "colour 3 cycled again";

  f.nextLut[15] = 0xFFFFFE;
  EXPECT_TRUE(f.show().empty()) << "a colour no row shows";
}

}  // namespace
}  // namespace zwirbelix::test
