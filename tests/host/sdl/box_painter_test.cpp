// The overlay's boxes painted into a texture's and a surface's pixels.
#include "host/sdl/box_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zwirbelix::test {
namespace {

TEST(PaintBox, WritesItsAlphaForATextureAndBlendsOverASurface) {
  OverlayBox box;
  box.rect = {2, 1, 8 + 4, 16 + 4};
  box.paddingPixels = 2;
  box.backgroundRgb = 0x000000;
  box.backgroundAlpha = 128;
  box.lines = {{{"|", 0xFFFF55}}};  // the bar stands in column 3 of its glyph
  // A texture the size of the box.
  std::vector<std::uint32_t> texture(12 * 20, 0xDEADBEEF);
  paintBox(box, {texture.data(), 12, box.rect});
  EXPECT_EQ(texture[0], 0x80000000u);  // the background, half transparent
  std::size_t glyphPixels = 0;
  for (const std::uint32_t p : texture) glyphPixels += p == 0xFFFFFF55u;
  EXPECT_GT(glyphPixels, 8u);
  EXPECT_EQ(glyphPixels + static_cast<std::size_t>(std::count(texture.begin(), texture.end(), 0x80000000u)),
            texture.size());

  // A surface of blue without alpha, larger than the box, its red in the low byte.
  constexpr int kW = 20, kH = 30;
  std::vector<std::uint32_t> surface(kW * kH, 0x00C80000);
  PixelTarget target{surface.data(), kW, {0, 0, kW, kH}, 0, 8, 16, -1, true};
  paintBox(box, target);
  EXPECT_EQ(surface[0], 0x00C80000u) << "outside the box";
  EXPECT_EQ(surface[1 * kW + 2], 0x00640000u) << "half of the blue under the background";
  std::size_t yellow = 0;
  for (const std::uint32_t p : surface) yellow += p == 0x0055FFFFu;
  EXPECT_EQ(yellow, glyphPixels);
  // Only the part of the box inside the target's area is painted.
  std::vector<std::uint32_t> half(kW * 10, 0x11111111);
  paintBox(box, {half.data(), kW, {0, 11, kW, 10}});
  EXPECT_EQ(half[0 * kW + 1], 0x11111111u);
  EXPECT_EQ(half[0 * kW + 2], 0x80000000u);
  EXPECT_EQ(half[9 * kW + 13], 0x80000000u);
  EXPECT_EQ(half[9 * kW + 14], 0x11111111u);
}

}  // namespace
}  // namespace zwirbelix::test
