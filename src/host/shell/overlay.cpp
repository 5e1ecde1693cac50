/*
 * Computes where overlay boxes stand over the picture and which coloured lines they hold; it draws
 * nothing itself. UTF-8 is converted to code page 437 before measuring, so one byte is one glyph
 * and string sizes serve as column counts. The help tries text sizes from large to small and wraps
 * afresh for each, while the bottom lines take their scale from the picture's height. Box sizes
 * are worked out from the wrapped lines, so the wrapping has to come first.
 */
#include "host/shell/overlay.h"

#include <algorithm>

#include "host/shell/cp437.h"

namespace zwirbelix {

namespace {

constexpr int kGlyphWidth = kOverlayGlyphWidth;
// Longer lines are hard to follow across a wide screen.
constexpr int kMostColumns = 76;

constexpr std::uint32_t kHelpBackground = 0x10102A;
constexpr std::uint8_t kHelpAlpha = 240;
constexpr std::uint32_t kTitleColour = 0xFFFF55;
constexpr std::uint32_t kHeadingColour = 0xFFFF55;
constexpr std::uint32_t kTextColour = 0xFFFFFF;
constexpr std::uint32_t kKeyColour = 0x55FFFF;
constexpr std::uint32_t kClosingColour = 0xAAAAAA;
constexpr std::uint32_t kBottomBackground = 0x000000;
constexpr std::uint8_t kBottomAlpha = 200;
constexpr std::uint32_t kGermanColour = 0xFFFFFF;
constexpr std::uint32_t kEnglishColour = 0x55FFFF;
constexpr std::uint32_t kNoticeColour = 0xFFFF55;
constexpr std::uint32_t kHighlightColour = 0xFFFF55;

int lengthOf(const OverlayLine& line) {
  int n = 0;
  for (const OverlaySpan& span : line) n += static_cast<int>(span.text.size());
  return n;
}

// Converts before wrapping, since wrapText counts bytes and a UTF-8 umlaut would count as two.
void addWrapped(std::vector<OverlayLine>& lines, std::string_view utf8, int columns, std::uint32_t rgb) {
  for (std::string& part : wrapText(cp437Text(utf8), columns)) lines.push_back({{std::move(part), rgb}});
}

std::string padded(std::string text, std::size_t width) {
  // The max keeps resize from cutting a text that is already wider.
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// The keys in as many columns as fit side by side, filled downwards, each
// column as wide as its widest entry.
void addKeyTable(std::vector<OverlayLine>& lines, std::span<const HelpKey> keys, int columns) {
  constexpr int kGap = 2;
  const int count = static_cast<int>(keys.size());
  std::vector<std::string> names, whats;
  for (const HelpKey& k : keys) {
    names.push_back(cp437Text(k.key));
    whats.push_back(cp437Text(k.what));
  }
  // Tries three entries side by side, then two, then one, and takes the first arrangement that
  // fits.
  for (int across = 3; across >= 1; --across) {
    // Rounded up, so the last column may be short: 7 keys in 3 columns stand 3, 3 and 1 deep.
    const int down = (count + across - 1) / across;
    std::vector<std::size_t> nameW(static_cast<std::size_t>(across)), cellW(static_cast<std::size_t>(across));
    int total = kGap * (across - 1);
    for (int c = 0; c < across; ++c) {
      std::size_t name = 0, what = 0;
      for (int i = c * down; i < std::min(count, (c + 1) * down); ++i) {
        name = std::max(name, names[static_cast<std::size_t>(i)].size());
        what = std::max(what, whats[static_cast<std::size_t>(i)].size());
      }
      nameW[static_cast<std::size_t>(c)] = name;
      // The 1 is the space between a key and its description.
      cellW[static_cast<std::size_t>(c)] = name + 1 + what;
      total += static_cast<int>(name + 1 + what);
    }
    // With a single column there is nothing narrower to try, so that case falls through to the
    // wrapping below.
    if (total > columns && across > 1) continue;
    if (total <= columns) {
      for (int r = 0; r < down; ++r) {
        OverlayLine line;
        for (int c = 0; c < across; ++c) {
          const int i = c * down + r;
          // Indices grow by `down` from column to column, so once one is past the end the rest of
          // the row is empty too.
          if (i >= count) break;
          const auto col = static_cast<std::size_t>(c);
          const auto at = static_cast<std::size_t>(i);
          if (c > 0) line.push_back({std::string(kGap, ' '), kTextColour});
          line.push_back({padded(names[at], nameW[col] + 1), kKeyColour});
          // An entry with no neighbour to its right is not padded, which keeps trailing spaces out
          // of the width that widestLine measures. With 7 keys 3 deep, entry 4 is last in its row
          // because 4 + 3 reaches 7.
          const bool last = c == across - 1 || i + down >= count;
          line.push_back({last ? whats[at] : padded(whats[at], cellW[col] - nameW[col] - 1), kTextColour});
        }
        lines.push_back(std::move(line));
      }
      return;
    }
    // One column, still too wide: each description wrapped beside its key.
    const std::size_t indent = nameW[0] + 1;
    for (int i = 0; i < count; ++i) {
      const auto at = static_cast<std::size_t>(i);
      const auto parts = wrapText(whats[at], std::max(1, columns - static_cast<int>(indent)));
      for (std::size_t p = 0; p < parts.size(); ++p) {
        // Only the first part shows the key; the others get blanks of the same width so that the
        // description stays aligned.
        lines.push_back({{padded(p == 0 ? names[at] : "", indent), kKeyColour}, {parts[p], kTextColour}});
      }
    }
    return;
  }
}

std::vector<OverlayLine> helpLines(const HelpPage& page, int columns) {
  std::vector<OverlayLine> lines;
  for (const HelpParagraph& p : page.paragraphs) {
    switch (p.kind) {
      case HelpParagraph::Kind::title: addWrapped(lines, p.text, columns, kTitleColour); break;
      case HelpParagraph::Kind::heading:
        lines.push_back({});
        addWrapped(lines, p.text, columns, kHeadingColour);
        break;
      case HelpParagraph::Kind::text: addWrapped(lines, p.text, columns, kTextColour); break;
      case HelpParagraph::Kind::keys: addKeyTable(lines, page.keys, columns); break;
      case HelpParagraph::Kind::closing:
        lines.push_back({});
        addWrapped(lines, p.text, columns, kClosingColour);
        break;
    }
  }
  return lines;
}

int widestLine(const std::vector<OverlayLine>& lines) {
  int widest = 0;
  for (const OverlayLine& line : lines) widest = std::max(widest, lengthOf(line));
  return widest;
}

// The text scale of lines at the bottom, from the size the picture is shown at.
int bottomScale(const OverlayRect& picture) { return std::max(1, picture.h / 480); }

}  // namespace

std::vector<std::string> wrapText(std::string_view text, int columns) {
  const auto width = static_cast<std::size_t>(std::max(1, columns));
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    // Without a further space find returns npos, which min turns into the text's end; `at` then
    // goes one past it and ends the loop.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    // Several spaces in a row give empty words, so they shrink to one space, and leading ones
    // vanish.
    if (word.empty()) continue;
    // The 1 is the space that would join the word to the line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      // A moved-from string has no specified content, so it is emptied before it is used again.
      line.clear();
    }
    // Cuts off full lines until the rest fits, and that rest starts the next line: at width 4, "ab
    // cdefgh" becomes "ab", "cdef", "gh".
    while (word.size() > width) {
      if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
      }
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  // An empty text still gives one empty line, so callers get at least one part.
  if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
  return lines;
}

OverlayBox layoutHelp(const HelpPage& page, int outputW, int outputH) {
  struct Size {
    int glyphHeight, scale, lineGap;
  };
  std::vector<Size> sizes;
  // The largest scale keeps at least 320 x 240 font pixels on the output: 1920 x 1080 starts at
  // min(6, 4) = 4.
  for (int scale = std::max(1, std::min(outputW / 320, outputH / 240)); scale >= 1; --scale) {
    sizes.push_back({16, scale, 0});
  }
  // The small font's lines a little apart where there is room for it.
  sizes.push_back({8, 1, 2});
  sizes.push_back({8, 1, 0});
  OverlayBox box;
  for (const Size& size : sizes) {
    const int margin = 4 * size.scale;
    const int padding = size.glyphHeight * size.scale / 2;
    // At 640 x 480 and scale 2 the margin is 8 and the padding 16, leaving 592 / 16 = 37 columns
    // and 432 / 32 = 13 rows. Scale 1 would have 77 columns, held to 76.
    const int columns = std::min(kMostColumns, (outputW - 2 * margin - 2 * padding) / (kGlyphWidth * size.scale));
    // n lines have only n - 1 gaps, so one gap is added to the height before dividing: 28 pixels
    // with 8-pixel glyphs and a gap of 2 give 30 / 10 = 3 rows.
    const int rows =
        (outputH - 2 * margin - 2 * padding + size.lineGap) / (size.glyphHeight * size.scale + size.lineGap);
    // If no size has room for a single character, the box stays without lines and its rect comes
    // out with no width or height.
    if (columns < 1 || rows < 1) continue;
    box.lines = helpLines(page, columns);
    box.glyphHeight = size.glyphHeight;
    box.textScale = size.scale;
    box.paddingPixels = padding;
    box.lineGapPixels = size.lineGap;
    // Wrapping depends on the columns, so the line count is known only now. When it is too large,
    // the next smaller size overwrites what was set here.
    if (static_cast<int>(box.lines.size()) <= rows) break;
    // The smallest text and still too much: what fits, from the top.
    if (&size == &sizes.back()) box.lines.resize(static_cast<std::size_t>(rows));
  }
  box.backgroundRgb = kHelpBackground;
  box.backgroundAlpha = kHelpAlpha;
  // Measured from the lines as wrapped, so the box is only as wide as its longest line.
  const int w = widestLine(box.lines) * kGlyphWidth * box.textScale + 2 * box.paddingPixels;
  const int lines = static_cast<int>(box.lines.size());
  const int h = lines * box.glyphHeight * box.textScale + (lines - 1) * box.lineGapPixels + 2 * box.paddingPixels;
  box.rect = {(outputW - w) / 2, std::max(0, (outputH - h) / 2), w, h};
  return box;
}

OverlayBox layoutBottomLines(const std::vector<OverlayLine>& lines, int outputW, int outputH,
                             const OverlayRect& picture) {
  const auto build = [&](int scale) {
    OverlayBox box;
    box.backgroundRgb = kBottomBackground;
    box.backgroundAlpha = kBottomAlpha;
    box.textScale = scale;
    box.paddingPixels = 4 * scale;
    // Four paddings: two inside the box and two kept free outside it. At scale 1 a width of 640
    // leaves 624 / 8 = 78 columns.
    const int columns = std::max(1, (outputW - 4 * box.paddingPixels) / (kGlyphWidth * scale));
    for (const OverlayLine& line : lines) {
      for (const OverlaySpan& span : line) {
        // Each span is wrapped by itself and starts a new line, so spans that shared a line end up
        // below one another.
        for (std::string& part : wrapText(span.text, columns)) box.lines.push_back({{std::move(part), span.rgb}});
      }
    }
    box.rect.w = widestLine(box.lines) * kGlyphWidth * scale + 2 * box.paddingPixels;
    box.rect.h = static_cast<int>(box.lines.size()) * box.glyphHeight * scale + 2 * box.paddingPixels;
    return box;
  };
  // The scale grows by one for every 480 pixels of picture height and is at least 1: a height of
  // 960 gives 2.
  OverlayBox box = build(bottomScale(picture));
  const int bottom = picture.y + picture.h;
  const int band = outputH - bottom;
  box.rect.x = std::max(0, (outputW - box.rect.w) / 2);
  if (band >= box.rect.h) {
    // With output height 1080, the picture ending at 960 and a box 80 high, the band is 120 and y
    // is 960 + 20 = 980.
    box.rect.y = bottom + (band - box.rect.h) / 2;  // in the band below the picture
  } else if (band > 0) {
    box.rect.y = outputH - box.rect.h;  // as far into the band as it goes
  } else {
    box.rect.y = outputH - box.rect.h - box.paddingPixels;  // over the picture's lowest strip
  }
  // A box taller than the output would start above it; its first lines are kept visible instead.
  box.rect.y = std::max(0, box.rect.y);
  return box;
}

std::vector<OverlayLine> captionLines(std::string_view germanUtf8, std::string_view englishUtf8) {
  return {{{cp437Text(germanUtf8), kGermanColour}}, {{cp437Text(englishUtf8), kEnglishColour}}};
}

OverlayLine noticeLine(std::string_view utf8) { return {{cp437Text(utf8), kNoticeColour}}; }

OverlayBox layoutHighlight(int x, int y, const OverlayRect& picture) {
  // The canvas the game draws, and the square a tray button fills with some room.
  constexpr int kCanvasW = 640, kCanvasH = 480;
  constexpr int kSide = 36;
  // Multiplies before dividing, as w / 640 in whole numbers would lose the fraction: at width 960,
  // canvas 302 maps to 453.
  const auto outX = [&](int cx) { return picture.x + cx * picture.w / kCanvasW; };
  const auto outY = [&](int cy) { return picture.y + cy * picture.h / kCanvasH; };
  OverlayBox box;
  box.rect = {outX(x - kSide / 2), outY(y - kSide / 2), 0, 0};
  // The size is the difference of two mapped edges, so both sides round as the picture's points
  // do: 453 and 507 give 54.
  box.rect.w = outX(x + kSide / 2) - box.rect.x;
  box.rect.h = outY(y + kSide / 2) - box.rect.y;
  box.backgroundAlpha = 0;
  box.framed = true;
  box.frameRgb = kHighlightColour;
  // There is no text in this box; textScale sets the frame's thickness, 2 pixels for a picture 480
  // high and 4 for one of 960.
  box.textScale = 2 * std::max(1, picture.h / kCanvasH);
  return box;
}

}  // namespace zwirbelix
