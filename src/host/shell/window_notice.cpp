/*
 * Keeps the banner and the notice as text in the font's code page, one byte a glyph, and lays both
 * out as framed boxes when asked. An empty banner_ or notice_ means that none is up, and each is
 * set and cleared without touching the other. The notice carries its end: boxes() goes on
 * returning it until expire() is given a time that has reached deadlineMicros().
 */
#include "host/shell/window_notice.h"

#include <algorithm>

#include "host/shell/cp437.h"
#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kGlyphW = kOverlayGlyphWidth, kGlyphH = 16;
constexpr int kPadding = 6;
constexpr int kBoxH = kGlyphH + 2 * kPadding;
constexpr int kLargestLength = Canvas::kWidth / kGlyphW - 4;
constexpr int kNoticeTop = Canvas::kHeight - kBoxH - 10;
constexpr int kBannerTop = (Canvas::kHeight - kBoxH) / 2;
constexpr std::size_t kWrappedLines = 2;

}  // namespace

std::string WindowNotices::spelled(std::string_view utf8) {
  const std::string text = cp437Text(utf8);
  if (static_cast<int>(text.size()) <= kLargestLength) return text;
  // The end names the file; the start says what happened.
  constexpr int kHead = 20;
  // 20 characters, three dots and the last kLargestLength - 23 come to exactly kLargestLength: a
  // limit of 60 would keep the last 37.
  return text.substr(0, kHead) + "..." + text.substr(text.size() - (kLargestLength - kHead - 3));
}

void WindowNotices::showBanner(std::string_view text) { banner_ = spelled(text); }

void WindowNotices::clearBanner() { banner_.clear(); }

void WindowNotices::showNotice(std::string_view text, std::uint64_t untilMicros) {
  notice_ = {spelled(text)};
  noticeUntilMicros_ = untilMicros;
}

void WindowNotices::showWrappedNotice(std::string_view text, std::uint64_t untilMicros) {
  std::string rest = cp437Text(text);
  notice_.clear();
  while (static_cast<int>(rest.size()) > kLargestLength && notice_.size() + 1 < kWrappedLines) {
    // Where a sentence says what happened, then why, the break goes between the two.
    const std::size_t colon = rest.find(": ");
    // Only when both halves fit: the first keeps its colon (colon + 1 characters), the second
    // starts after the space (at colon + 2).
    const bool atColon = colon != std::string::npos && static_cast<int>(colon) + 1 <= kLargestLength &&
                         static_cast<int>(rest.size() - colon - 2) <= kLargestLength;
    // Else the last space up to index kLargestLength: one exactly there still leaves a full first
    // line, as the space itself is dropped.
    const std::size_t space = atColon ? colon + 1 : rest.rfind(' ', kLargestLength);
    // No space, or only a leading one, would give no first line, so the text stays on one line.
    if (space == std::string::npos || space == 0) break;
    notice_.push_back(rest.substr(0, space));
    rest.erase(0, space + 1);
  }
  notice_.push_back(spelled(rest));
  noticeUntilMicros_ = untilMicros;
}

bool WindowNotices::expire(std::uint64_t nowMicros) {
  // The deadline itself counts as over, so a call at exactly deadlineMicros() drops the notice.
  if (notice_.empty() || nowMicros < noticeUntilMicros_) return false;
  notice_.clear();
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
  const std::vector<std::string> banner = banner_.empty() ? std::vector<std::string>{} : std::vector{banner_};
  for (const auto& [lines, canvasTop] : {std::pair{&banner, kBannerTop}, std::pair{&notice_, kNoticeTop}}) {
    if (lines->empty()) continue;
    OverlayBox box;
    std::size_t longest = 0;
    for (const std::string& line : *lines) longest = std::max(longest, line.size());
    // A second line grows the box upwards: the bottom stays where one line's is.
    const int extra = static_cast<int>(lines->size() - 1) * kGlyphH;
    const int w = (static_cast<int>(longest) * kGlyphW + 2 * kPadding) * s;
    // The place follows the picture's real height, the size the whole-number s: at 2.5 times the
    // canvas, a one-line box is 28 * 2 = 56 pixels high. Multiplying before dividing keeps the
    // fraction of the scale.
    box.rect = {picture.x + (picture.w - w) / 2, picture.y + (canvasTop - extra) * picture.h / Canvas::kHeight, w,
                (kBoxH + extra) * s};
    box.glyphHeight = kGlyphH;
    box.textScale = s;
    box.paddingPixels = kPadding * s;
    box.framed = true;
    for (const std::string& line : *lines) box.lines.push_back(OverlayLine{OverlaySpan{line, 0xFFFFFF}});
    boxes.push_back(std::move(box));
  }
  return boxes;
}

}  // namespace zwirbelix
