// The PNG writer and reader on files that fail them: a full disk and a file
// that is no PNG end in a false result and errno, and libpng says nothing of
// its own on standard error.
#include "host/png/canvas_png.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

TEST(CanvasPng, AFullDiskIsAFalseResultWithItsReasonAndNoLineOfLibpng) {
  const std::unique_ptr<std::FILE, FileCloser> full(std::fopen("/dev/full", "wb"));
  if (!full) GTEST_SKIP() << "no /dev/full here";
  // Noise, which libpng cannot pack into less than its writes to the file:
  // the disk is found full while it writes, not only at the flush.
  Canvas canvas;
  canvas.resetCanvas();
  std::uint32_t noise = 1;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      canvas.setPixel(x, y, static_cast<int>(noise >> 28));
    }
  }
  ::testing::internal::CaptureStderr();
  errno = 0;
  const bool written = writeCanvasPng(canvas, full.get());
  const int error = errno;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(written);
  EXPECT_EQ(error, ENOSPC);
}

TEST(CanvasPng, AFileThatIsNoPngIsRefusedWithoutALineOfLibpng) {
  ScratchDirectory scratch;
  // A PNG's signature, then rubbish where its header chunk should be.
  writeFile("broken.png", std::string_view("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDX rubbish rubbish", 33));
  std::vector<std::uint8_t> indices;
  std::array<std::uint32_t, 16> palette{};
  ::testing::internal::CaptureStderr();
  const bool read = readCanvasPng("broken.png", indices, palette);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(read);
}

}  // namespace
}  // namespace zwirbelix::test
