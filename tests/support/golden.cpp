/*
 * Compares a canvas with an indexed PNG, palette first and then pixel by pixel, and stops at the
 * first difference, which becomes the failure message. matchesGolden picks the paths and decides
 * between comparing and rewriting; matchesPng does the comparison and saves the actual picture
 * when it fails. In rewriting mode nothing is compared, so the test passes as long as the file can
 * be written.
 */
#include "support/golden.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/headless/headless_host.h"

namespace zwirbelix::test {

namespace {

// Just the exact text 1 turns rewriting on; 0, yes or an unset variable leave the comparison in
// force.
bool updating() {
  const char* flag = std::getenv("ZW_UPDATE_GOLDENS");
  return flag != nullptr && std::string_view(flag) == "1";
}

// Where the difference lies, or "" when there is none.
std::string firstDifference(const Canvas& canvas, const std::vector<std::uint8_t>& indices,
                            const std::array<std::uint32_t, 16>& palette) {
  std::ostringstream out;
  // The palette needs its own check: a changed entry alters the picture while every pixel index
  // stays equal.
  for (int i = 0; i < 16; ++i) {
    const auto expected = palette[static_cast<std::size_t>(i)];
    if (canvas.paletteEntry(i) != expected) {
      out << "palette entry " << i << ": expected " << expected << ", actual " << canvas.paletteEntry(i);
      return out.str();
    }
  }
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      // Rows lie one after another: pixel (12, 34) is at 34 * 640 + 12 = 21,772.
      const int expected = indices[static_cast<std::size_t>(y * Canvas::kWidth + x)];
      if (canvas.getPixel(x, y) != expected) {
        out << "pixel (" << x << ", " << y << "): expected " << expected << ", actual " << canvas.getPixel(x, y);
        return out.str();
      }
    }
  }
  return "";
}

}  // namespace

::testing::AssertionResult matchesPng(const Canvas& canvas, const std::string& expectedPath,
                                      const std::string& actualPath) {
  std::vector<std::uint8_t> indices;
  std::array<std::uint32_t, 16> palette{};
  std::string problem;
  if (!readCanvasPng(expectedPath, indices, palette)) {
    problem = "cannot read " + expectedPath + " as a 640 x 480 indexed PNG";
  } else {
    problem = firstDifference(canvas, indices, palette);
    if (problem.empty()) return ::testing::AssertionSuccess();
  }
  // An unreadable golden gets here too, so a new test leaves its picture to look at. A directory
  // error can be ignored because the message reports whether the write succeeded.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(actualPath).parent_path(), ignored);
  const bool written = writeCanvasPng(canvas, actualPath);
  return ::testing::AssertionFailure() << problem << "; actual picture "
                                       << (written ? "written to " : "could not be written to ") << actualPath;
}

::testing::AssertionResult matchesGolden(const Canvas& canvas, const std::string& name) {
  const std::string golden = std::string(ZW_GOLDEN_DIR) + "/" + name;
  if (updating()) {
    if (!writeCanvasPng(canvas, golden)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  return matchesPng(canvas, golden, std::string(ZW_BINARY_DIR) + "/golden-actual/" + name);
}

}  // namespace zwirbelix::test
