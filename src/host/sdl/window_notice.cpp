/*
 * Keeps two independent lines of text, each shown while its string is not empty, and turns them
 * into overlay boxes on request. Showing or removing a line raises a shared counter, by which a
 * caller can tell that the boxes differ. The notice's deadline is only stored here, so it stays up
 * until expire is called with a late enough time.
 */
#include "host/sdl/window_notice.h"

#include <algorithm>

#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kGlyphW = 8, kGlyphH = 16;
constexpr int kPadding = 6;
constexpr int kBoxH = kGlyphH + 2 * kPadding;
constexpr int kLargestLength = Canvas::kWidth / kGlyphW - 4;
constexpr int kNoticeTop = Canvas::kHeight - kBoxH - 10;
constexpr int kBannerTop = (Canvas::kHeight - kBoxH) / 2;

}  // namespace

std::string WindowNotices::spelled(std::string_view utf8) {
  const std::string text = cp437Text(utf8);
  if (static_cast<int>(text.size()) <= kLargestLength) return text;
  // The end names the file; the start says what happened.
  constexpr int kHead = 20;
  // Measured after conversion, in the font's one-byte characters. With a limit of 76, 20 are kept
  // from the start and 53 from the end, around three dots.
  return text.substr(0, kHead) + "..." + text.substr(text.size() - (kLargestLength - kHead - 3));
}

void WindowNotices::showBanner(std::string_view text) {
  banner_ = spelled(text);
  ++changes_;
}

void WindowNotices::clearBanner() {
  if (banner_.empty()) return;
  banner_.clear();
  ++changes_;
}

void WindowNotices::showNotice(std::string_view text, std::uint64_t untilMicros) {
  notice_ = spelled(text);
  noticeUntilMicros_ = untilMicros;
  ++changes_;
}

bool WindowNotices::expire(std::uint64_t nowMicros) {
  if (notice_.empty() || nowMicros < noticeUntilMicros_) return false;
  notice_.clear();
  ++changes_;
  return true;
}

std::optional<std::uint64_t> WindowNotices::deadlineMicros() const {
  if (notice_.empty()) return std::nullopt;
  return noticeUntilMicros_;
}

std::vector<OverlayBox> WindowNotices::boxes(const OverlayRect& picture) const {
  std::vector<OverlayBox> boxes;
  // Sharp: whole window pixels a font pixel, as many as the picture has.
  const int s = std::max(1, picture.w / Canvas::kWidth);
  for (const auto& [text, canvasTop] : {std::pair{&banner_, kBannerTop}, std::pair{&notice_, kNoticeTop}}) {
    if (text->empty()) continue;
    OverlayBox box;
    const int w = (static_cast<int>(text->size()) * kGlyphW + 2 * kPadding) * s;
    // The position follows the picture's exact size, the box only its whole factor. In a 1280 by
    // 960 picture, ten letters make a box 184 wide at x 548, the banner's top at 452.
    box.rect = {picture.x + (picture.w - w) / 2, picture.y + canvasTop * picture.h / Canvas::kHeight, w, kBoxH * s};
    box.glyphHeight = kGlyphH;
    box.textScale = s;
    box.paddingPixels = kPadding * s;
    box.framed = true;
    box.lines = {OverlayLine{OverlaySpan{*text, 0xFFFFFF}}};
    boxes.push_back(std::move(box));
  }
  return boxes;
}

}  // namespace zwirbelix
