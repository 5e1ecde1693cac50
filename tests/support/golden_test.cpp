/*
 * Checks the PNG comparison against a reference picture written to a temporary directory. An equal
 * canvas must match; a copy with one changed pixel, a copy with one changed palette entry and a
 * path without a file must not.
 */
#include "support/golden.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/headless/headless_host.h"

namespace zwirbelix::test {
namespace {

TEST(Golden, ComparesEveryPixelAndPaletteEntry) {
  const std::filesystem::path dir = ::testing::TempDir() + "zw-golden-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string expected = (dir / "expected.png").string();
  const std::string actual = (dir / "out" / "actual.png").string();

  Canvas c;
  // Sixteen stripes of 40 pixels fill the width of 640, so every colour index occurs.
  for (int i = 0; i < 16; ++i) c.fillBox(40 * i, 0, 40 * i + 39, 479, i);
  for (int i = 0; i < 16; ++i) c.setPaletteEntry(i, paletteValue(i * 4, 63 - i * 4, (i * 13) % 64));
  ASSERT_TRUE(writeCanvasPng(c, expected));
  EXPECT_TRUE(matchesPng(c, expected, actual));
  EXPECT_FALSE(std::filesystem::exists(actual));

  Canvas pixel = c;
  // x = 12 lies in the first stripe, hence the expected index 0 in the message.
  pixel.setPixel(12, 34, 9);
  const auto pixelResult = matchesPng(pixel, expected, actual);
  EXPECT_FALSE(pixelResult);
  EXPECT_NE(std::string(pixelResult.message()).find("pixel (12, 34): expected 0, actual 9"), std::string::npos)
      << pixelResult.message();
  // The failed comparison made the directory and saved this file; it must equal the altered
  // canvas, not the reference.
  EXPECT_TRUE(matchesPng(pixel, actual, (dir / "unused.png").string())) << "the actual picture is written as it is";

  Canvas palette = c;
  palette.setPaletteEntry(5, paletteValue(1, 2, 3));
  const auto paletteResult = matchesPng(palette, expected, actual);
  EXPECT_FALSE(paletteResult);
  EXPECT_NE(std::string(paletteResult.message()).find("palette entry 5"), std::string::npos) << paletteResult.message();

  EXPECT_FALSE(matchesPng(c, (dir / "missing.png").string(), actual));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zwirbelix::test
