// The window's lines over the picture: where they are drawn, in the game's
// font, for how long, and how a long line is shortened.
#include "host/shell/window_notice.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/box_painter.h"
#include "platform/canvas.h"

namespace zwirbelix::test {
namespace {

// Colours no box uses, black and white: the picture, a box, its letters.
constexpr std::uint32_t kPicture = 0x123456, kBox = 0x000000, kInk = 0xFFFFFF;

// The whole frame with the boxes painted over a picture that fills it.
std::vector<std::uint32_t> drawn(const WindowNotices& notices) {
  std::vector<std::uint32_t> frame(static_cast<std::size_t>(Canvas::kWidth * Canvas::kHeight), kPicture);
  const OverlayRect picture{0, 0, Canvas::kWidth, Canvas::kHeight};
  const PixelTarget target{frame.data(), Canvas::kWidth, picture, 16, 8, 0, -1, true};
  for (const OverlayBox& box : notices.boxes(picture)) paintBox(box, target);
  return frame;
}

// Rows holding anything but the picture.
std::pair<int, int> rowsCovered(const std::vector<std::uint32_t>& frame) {
  int first = -1, last = -1;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      if (frame[static_cast<std::size_t>(y * Canvas::kWidth + x)] != kPicture) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

TEST(WindowNotices, ANoticeSitsNearTheBottomInTheGamesFontUntilItsTime) {
  WindowNotices notices;
  EXPECT_EQ(rowsCovered(drawn(notices)), std::make_pair(-1, -1));
  notices.showNotice("A", 5'000);
  const auto frame = drawn(notices);
  const auto [first, last] = rowsCovered(frame);
  EXPECT_GT(first, Canvas::kHeight * 3 / 4);
  EXPECT_LT(last, Canvas::kHeight);
  // The letter's pixels are the font's, row for row, inside the box.
  const int boxW = 8 + 12;
  const int left = (Canvas::kWidth - boxW) / 2 + 6;
  for (int row = 0; row < 16; ++row) {
    const auto bits = Canvas::textFontGlyph('A')[static_cast<std::size_t>(row)];
    for (int b = 0; b < 8; ++b) {
      const std::uint32_t want = (bits & (0x80 >> b)) ? kInk : kBox;
      EXPECT_EQ(frame[static_cast<std::size_t>((first + 6 + row) * Canvas::kWidth + left + b)], want)
          << "row " << row << " bit " << b;
    }
  }
  EXPECT_EQ(notices.deadlineMicros(), 5'000u);
  EXPECT_FALSE(notices.expire(4'999));
  EXPECT_TRUE(notices.expire(5'000)) << "the picture must be shown again";
  EXPECT_EQ(notices.deadlineMicros(), std::nullopt);
  EXPECT_EQ(rowsCovered(drawn(notices)), std::make_pair(-1, -1));
}

TEST(WindowNotices, TheBannerStaysInTheMiddleUntilCleared) {
  WindowNotices notices;
  notices.showBanner("Paused");
  EXPECT_FALSE(notices.expire(~std::uint64_t{0}));
  const auto [first, last] = rowsCovered(drawn(notices));
  EXPECT_LT(first, Canvas::kHeight / 2);
  EXPECT_GT(last, Canvas::kHeight / 2);
  notices.clearBanner();
  EXPECT_EQ(rowsCovered(drawn(notices)), std::make_pair(-1, -1));
}

TEST(WindowNotices, LinesAreSpelledInTheFontAndShortenedInTheMiddle) {
  EXPECT_EQ(WindowNotices::spelled("Screenshot saved: ~/Bilder/zwirbelix-0001.png"),
            "Screenshot saved: ~/Bilder/zwirbelix-0001.png");
  EXPECT_EQ(WindowNotices::spelled("~/B\xc3\xbc"
                                   "cher \xe2\x82\xac"),
            "~/B\x81"
            "cher ?");
  const std::string longPath = "Screenshot saved: /" + std::string(100, 'x') + "/zwirbelix-0001.png";
  const std::string shown = WindowNotices::spelled(longPath);
  EXPECT_EQ(shown.size(), 76u);
  EXPECT_EQ(shown.substr(0, 18), "Screenshot saved: ");
  EXPECT_EQ(shown.substr(shown.size() - 19), "/zwirbelix-0001.png");
  EXPECT_NE(shown.find("..."), std::string::npos);
}

// A sentence the player must read whole (a game pushed out of the table)
// goes onto a second line between words, the box growing upwards; only what
// two lines cannot hold is shortened.
TEST(WindowNotices, AWrappedNoticeKeepsEveryWordOnTwoLines) {
  const std::string sentence = "your game is no longer among the ten best: ten better games were saved meanwhile";
  ASSERT_GT(sentence.size(), 76u);
  WindowNotices one, two;
  one.showNotice("A", 5'000);
  two.showWrappedNotice(sentence, 5'000);
  const OverlayRect picture{0, 0, Canvas::kWidth, Canvas::kHeight};
  const std::vector<OverlayBox> boxes = two.boxes(picture);
  ASSERT_EQ(boxes.size(), 1u);
  std::string joined;
  for (const OverlayLine& line : boxes[0].lines) joined += (joined.empty() ? "" : " ") + line.at(0).text;
  EXPECT_EQ(boxes[0].lines.size(), 2u);
  EXPECT_EQ(joined, sentence);
  for (const OverlayLine& line : boxes[0].lines) EXPECT_LE(line.at(0).text.size(), 76u);
  const auto [oneFirst, oneLast] = rowsCovered(drawn(one));
  const auto [twoFirst, twoLast] = rowsCovered(drawn(two));
  EXPECT_EQ(twoLast, oneLast);
  EXPECT_EQ(oneFirst - twoFirst, 16);
  EXPECT_TRUE(two.expire(5'000));
  EXPECT_EQ(rowsCovered(drawn(two)), std::make_pair(-1, -1));

  WindowNotices endless;
  endless.showWrappedNotice(std::string(400, 'x'), 1);
  const std::vector<OverlayBox> shortened = endless.boxes(picture);
  ASSERT_EQ(shortened.at(0).lines.size(), 1u);
  EXPECT_EQ(shortened[0].lines[0].at(0).text.size(), 76u);
}

}  // namespace
}  // namespace zwirbelix::test
