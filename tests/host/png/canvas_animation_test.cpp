// A played game as one animated PNG: read back apart from the writer, every
// frame shows the picture presented then, for as long as it stayed, and a
// picture that stayed is one frame, of only the rectangle that changed.
#include "host/png/canvas_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/apng_reader.h"

namespace zwirbelix::test {
namespace {

// A few pictures to present: each is the blank canvas with one box, or a palette change.
enum class Picture { blank, box, otherBox, boxRedder };

Canvas canvasOf(Picture picture) {
  Canvas canvas;
  canvas.resetCanvas();
  canvas.resetPalette();
  if (picture == Picture::box || picture == Picture::boxRedder) canvas.fillBox(100, 50, 139, 69, 4);
  if (picture == Picture::otherBox) canvas.fillBox(300, 400, 301, 479, 9);
  // The same pixels, one colour changed as palette cycling changes it.
  if (picture == Picture::boxRedder) canvas.setPaletteEntry(4, 63);
  return canvas;
}

std::vector<std::uint8_t> rgbOf(Picture picture) {
  const Canvas canvas = canvasOf(picture);
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      const Rgb8 c = rgb8Of(canvas.paletteEntry(canvas.pixels()[y * Canvas::kWidth + x]));
      rgb.insert(rgb.end(), {c.red, c.green, c.blue});
    }
  }
  return rgb;
}

struct Shown {
  Picture picture;
  std::uint64_t atMicros;
};
struct Expected {
  Picture picture;
  int delayMillis;
  int width = 0, height = 0;  // the frame's rectangle where it matters
};
struct Case {
  const char* name;
  std::vector<Shown> shown;
  std::uint64_t endMicros;
  std::vector<Expected> frames;
};

TEST(CanvasAnimation, EachFrameShowsWhatWasPresentedForAsLongAsItStayed) {
  constexpr std::uint64_t ms = 1000;
  const std::vector<Case> cases = {
      {"one picture", {{Picture::box, 0}}, 500 * ms, {{Picture::box, 500, 640, 480}}},
      {"the clock starts at the first picture", {{Picture::box, 7000 * ms}}, 7250 * ms, {{Picture::box, 250}}},
      {"the same picture again and again is one frame",
       {{Picture::blank, 0}, {Picture::blank, 55 * ms}, {Picture::blank, 110 * ms}},
       300 * ms,
       {{Picture::blank, 300}}},
      {"each change a frame of its rectangle",
       {{Picture::blank, 0}, {Picture::box, 100 * ms}, {Picture::otherBox, 250 * ms}},
       400 * ms,
       {{Picture::blank, 100, 640, 480}, {Picture::box, 150, 40, 20}, {Picture::otherBox, 150, 202, 430}}},
      {"a palette change alone",
       {{Picture::box, 0}, {Picture::boxRedder, 55 * ms}},
       110 * ms,
       {{Picture::box, 55}, {Picture::boxRedder, 55, 40, 20}}},
      {"a picture shown under a millisecond gives way to the next",
       {{Picture::blank, 0}, {Picture::box, 100 * ms + 200}, {Picture::otherBox, 100 * ms + 700}},
       200 * ms,
       {{Picture::blank, 100}, {Picture::otherBox, 100}}},
      {"and back to the picture before, that one lasts on",
       {{Picture::blank, 0}, {Picture::box, 100 * ms + 200}, {Picture::blank, 100 * ms + 700}},
       200 * ms,
       {{Picture::blank, 200}}},
      {"longer than a frame's delay can say: the same picture goes on",
       {{Picture::blank, 0}, {Picture::box, 1000 * ms}},
       (1000 + 65535 + 4465) * ms,
       {{Picture::blank, 1000}, {Picture::box, 65535}, {Picture::box, 4465, 1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasAnimation animation;
    for (const Shown& s : c.shown) animation.add(canvasOf(s.picture), s.atMicros);
    animation.end(c.endMicros);
    EXPECT_EQ(animation.frames(), static_cast<int>(c.frames.size()));
    const Apng apng = readApng(animation.encode());
    ASSERT_EQ(apng.fault, "");
    EXPECT_EQ(apng.width, Canvas::kWidth);
    EXPECT_EQ(apng.height, Canvas::kHeight);
    EXPECT_EQ(apng.plays, 1);
    ASSERT_EQ(apng.frames.size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const ApngFrame& got = apng.frames[i];
      const Expected& want = c.frames[i];
      EXPECT_TRUE(got.picture == rgbOf(want.picture)) << "frame " << i;
      EXPECT_EQ(got.delayNumerator, want.delayMillis) << "frame " << i;
      EXPECT_EQ(got.delayDenominator, 1000) << "frame " << i;
      if (want.width > 0) {
        EXPECT_EQ(got.width, want.width) << "frame " << i;
        EXPECT_EQ(got.height, want.height) << "frame " << i;
      }
    }
  }
}

TEST(CanvasAnimation, NothingPresentedIsNoFileAndAPictureStillWaitingIsWritten) {
  CanvasAnimation animation;
  EXPECT_EQ(animation.encode(), "");
  animation.add(canvasOf(Picture::blank), 0);
  animation.add(canvasOf(Picture::box), 40'000);
  EXPECT_EQ(animation.frames(), 2);
  const Apng apng = readApng(animation.encode());
  ASSERT_EQ(apng.fault, "");
  ASSERT_EQ(apng.frames.size(), 2u);
  EXPECT_TRUE(apng.frames[1].picture == rgbOf(Picture::box));
  EXPECT_EQ(apng.frames[1].delayNumerator, 0);
}

// The colours of every palette shown share one palette in the file while 256
// hold them; one more, and the file is in true colour. Either way each frame
// shows what was presented.
TEST(CanvasAnimation, ColoursShareOnePaletteUntilItIsFullThenTrueColour) {
  for (const auto& [pictures, paletted] : {std::pair{16, true}, std::pair{17, false}}) {
    SCOPED_TRACE(pictures);
    CanvasAnimation animation;
    std::vector<std::vector<std::uint8_t>> presented;
    for (int p = 0; p < pictures; ++p) {
      // Sixteen stripes, one an entry, and sixteen colours no picture before showed.
      Canvas canvas;
      canvas.resetCanvas();
      for (int i = 0; i < 16; ++i) {
        canvas.setPaletteEntry(i, paletteValue(p * 3, i * 4, 63 - p));
        canvas.fillBox(i * 40, 0, i * 40 + 39, Canvas::kHeight - 1, i);
      }
      animation.add(canvas, static_cast<std::uint64_t>(p) * 100'000);
      std::vector<std::uint8_t> rgb;
      for (int y = 0; y < Canvas::kHeight; ++y) {
        for (int x = 0; x < Canvas::kWidth; ++x) {
          const Rgb8 c = rgb8Of(canvas.paletteEntry(canvas.getPixel(x, y)));
          rgb.insert(rgb.end(), {c.red, c.green, c.blue});
        }
      }
      presented.push_back(std::move(rgb));
    }
    animation.end(static_cast<std::uint64_t>(pictures) * 100'000);
    const Apng apng = readApng(animation.encode());
    ASSERT_EQ(apng.fault, "");
    EXPECT_EQ(apng.paletted, paletted);
    if (paletted) {
      EXPECT_EQ(apng.palette.size(), 256u * 3);
    }
    ASSERT_EQ(apng.frames.size(), presented.size());
    for (std::size_t i = 0; i < presented.size(); ++i) EXPECT_TRUE(apng.frames[i].picture == presented[i]) << i;
  }
}

}  // namespace
}  // namespace zwirbelix::test
