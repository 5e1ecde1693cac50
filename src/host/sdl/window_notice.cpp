#include "host/sdl/window_notice.h"

#include <algorithm>

#include "host/sdl/sdl_keys.h"
#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kGlyphW = 8, kGlyphH = 16;
constexpr int kPadding = 6;
constexpr int kBoxH = kGlyphH + 2 * kPadding;
constexpr int kLargestLength = Canvas::kWidth / kGlyphW - 4;
constexpr int kNoticeTop = Canvas::kHeight - kBoxH - 10;
constexpr int kBannerTop = (Canvas::kHeight - kBoxH) / 2;

// One UTF-8 sequence from p on; a byte that starts none counts as itself.
char32_t nextCodePoint(std::string_view text, std::size_t& p) {
  const auto lead = static_cast<unsigned char>(text[p++]);
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? lead & 0x07u : more == 2 ? lead & 0x0Fu : more == 1 ? lead & 0x1Fu : lead;
  for (; more > 0 && p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80; --more) {
    c = c << 6 | (static_cast<unsigned char>(text[p++]) & 0x3Fu);
  }
  return more == 0 ? c : 0xFFFD;
}

void drawLine(std::span<std::uint32_t> band, int top, int boxTop, const std::string& text, std::uint32_t box,
              std::uint32_t ink) {
  if (text.empty()) return;
  const int rows = static_cast<int>(band.size() / Canvas::kWidth);
  const int textW = static_cast<int>(text.size()) * kGlyphW;
  const int boxW = textW + 2 * kPadding;
  const int boxLeft = (Canvas::kWidth - boxW) / 2;
  for (int y = std::max(top, boxTop); y < std::min(top + rows, boxTop + kBoxH); ++y) {
    std::uint32_t* row = band.data() + static_cast<std::size_t>(y - top) * Canvas::kWidth;
    const int inBox = y - boxTop;
    const bool edge = inBox == 0 || inBox == kBoxH - 1;
    for (int x = boxLeft; x < boxLeft + boxW; ++x) {
      row[x] = edge || x == boxLeft || x == boxLeft + boxW - 1 ? ink : box;
    }
    const int glyphRow = inBox - kPadding;
    if (glyphRow < 0 || glyphRow >= kGlyphH) continue;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto bits = Canvas::textFontGlyph(static_cast<unsigned char>(text[i]))[static_cast<std::size_t>(glyphRow)];
      const int left = boxLeft + kPadding + static_cast<int>(i) * kGlyphW;
      for (int b = 0; b < kGlyphW; ++b) {
        if (bits & (0x80 >> b)) row[left + b] = ink;
      }
    }
  }
}

}  // namespace

std::string WindowNotices::spelled(std::string_view utf8) {
  std::string text;
  for (std::size_t p = 0; p < utf8.size();) text += cp437Of(nextCodePoint(utf8, p)).value_or('?');
  if (static_cast<int>(text.size()) <= kLargestLength) return text;
  // The end names the file; the start says what happened.
  constexpr int kHead = 20;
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

void WindowNotices::draw(std::span<std::uint32_t> band, int top, std::uint32_t boxColour,
                         std::uint32_t inkColour) const {
  drawLine(band, top, kBannerTop, banner_, boxColour, inkColour);
  drawLine(band, top, kNoticeTop, notice_, boxColour, inkColour);
}

}  // namespace zwirbelix
