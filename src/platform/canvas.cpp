/*
 * Draws into a buffer of one byte per pixel, each a palette index 0..15, with the palette kept
 * apart so that recolouring touches no pixel. Drawing clips at the screen edge, either pixel by
 * pixel through onScreen or, for filled boxes, by trimming the rectangle first. Calls that may
 * alter the picture raise generation_, even if the result looks the same, so a reader can compare
 * it to decide whether to redraw. Printing shares a text position that counts rows and columns
 * from 1.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/font_data.h"

namespace zwirbelix {

namespace {

constexpr std::array<PaletteValue, 16> kDefaultPalette = {
    paletteValue(0, 0, 0),    paletteValue(0, 0, 42),   paletteValue(0, 42, 0),   paletteValue(0, 42, 42),
    paletteValue(42, 0, 0),   paletteValue(42, 0, 42),  paletteValue(42, 21, 0),  paletteValue(42, 42, 42),
    paletteValue(21, 21, 21), paletteValue(21, 21, 63), paletteValue(21, 63, 21), paletteValue(21, 63, 63),
    paletteValue(63, 21, 21), paletteValue(63, 21, 63), paletteValue(63, 63, 21), paletteValue(63, 63, 63),
};

bool onScreen(int x, int y) { return x >= 0 && x < Canvas::kWidth && y >= 0 && y < Canvas::kHeight; }

}  // namespace

Canvas::Canvas() : pixels_(static_cast<std::size_t>(kWidth * kHeight), 0) { resetCanvas(); }

// The mask wraps any index into the table: 16 gives entry 0, -1 gives 15.
PaletteValue Canvas::defaultPaletteEntry(int index) { return kDefaultPalette[static_cast<std::size_t>(index & 15)]; }

void Canvas::resetCanvas() {
  clearScreen();
  resetPalette();
  textColour_ = 15;
}

// The palette and the text colour survive a clear; resetCanvas restores those too.
void Canvas::clearScreen() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  textRow_ = 1;
  textColumn_ = 1;
  ++generation_;
}

void Canvas::setPaletteEntry(int index, PaletteValue value) {
  // Keeps six bits in each of the three bytes, so components stay within 0..63.
  palette_[static_cast<std::size_t>(index & 15)] = value & 0x3F3F3F;
  ++generation_;
}

void Canvas::resetPalette() {
  palette_ = kDefaultPalette;
  ++generation_;
}

void Canvas::setPixel(int x, int y, int colour) {
  if (!onScreen(x, y)) return;
  pixels_[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(colour & 15);
  ++generation_;
}

int Canvas::getPixel(int x, int y) const {
  // Off-screen pixels read as colour 0, which captureImage relies on at the edges.
  if (!onScreen(x, y)) return 0;
  return pixels_[static_cast<std::size_t>(y * kWidth + x)];
}

void Canvas::drawLine(int x1, int y1, int x2, int y2, int colour, int style) {
  // The loop steps x only to the right, so the ends are put in order first. The style pattern
  // therefore starts at the left end, whichever end was given first; a vertical line starts at its
  // first point.
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const auto pattern = static_cast<std::uint16_t>(style);
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int sy = y2 >= y1 ? 1 : -1;
  int err = dx - dy;
  int x = x1, y = y1;
  for (int n = 0;; ++n) {
    // The pattern is read from its top bit and repeats every 16 pixels: 0xF0F0 draws four, skips
    // four. n counts steps along the line, off-screen ones included, so clipping does not shift
    // the dashes.
    if (pattern & (0x8000u >> (n % 16))) setPixel(x, y, colour);
    if (x == x2 && y == y2) break;
    // Both tests use this one value, so a step can be diagonal. From (0,0) to (4,2) err starts at
    // 2 and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += 1;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

void Canvas::drawBox(int x1, int y1, int x2, int y2, int colour) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // The corners are not clamped to the screen: that would draw a side along the edge where the box
  // really continues outside.
  for (int x = x1; x <= x2; ++x) {
    setPixel(x, y1, colour);
    setPixel(x, y2, colour);
  }
  for (int y = y1; y <= y2; ++y) {
    setPixel(x1, y, colour);
    setPixel(x2, y, colour);
  }
}

void Canvas::fillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kWidth - 1);
  y2 = std::min(y2, kHeight - 1);
  // Trimming a box that lies wholly outside leaves its ends crossed, such as 700..639. Returning
  // here matters because the row fill below writes without a bounds check.
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    std::fill_n(pixels_.begin() + y * kWidth + x1, x2 - x1 + 1, static_cast<std::uint8_t>(colour & 15));
  }
  ++generation_;
}

void Canvas::drawCircle(int cx, int cy, int radius, int colour) {
  // Midpoint circle: an 8-connected closed ring, which no 4-neighbour path crosses.
  if (radius <= 0) {
    setPixel(cx, cy, colour);
    return;
  }
  // Walks one eighth of the ring and mirrors each point eight ways. The sign of err decides
  // whether x steps inward: radius 3 gives (3,0), (3,1), (2,2), and then y passes x.
  int x = radius, y = 0;
  int err = 1 - radius;
  while (x >= y) {
    const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : pts) setPixel(cx + p[0], cy + p[1], colour);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

void Canvas::floodFill(int x, int y, int fill, int border) {
  if (!onScreen(x, y)) return;
  // Stored pixels are 0..15, so the border must be masked the same way or it would never match.
  fill &= 15;
  border &= 15;
  const auto idx = [](int px, int py) { return static_cast<std::size_t>(py * kWidth + px); };
  if (pixels_[idx(x, y)] == border) return;
  // Scanline fill over everything that is not border; the seen map lets it
  // cross pixels that already hold the fill colour.
  std::vector<std::uint8_t> seen(pixels_.size(), 0);
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    // A pixel can be queued from several runs and filled before its turn comes, so it is checked
    // again here.
    if (seen[idx(sx, sy)] || pixels_[idx(sx, sy)] == border) continue;
    int left = sx, right = sx;
    while (left > 0 && !seen[idx(left - 1, sy)] && pixels_[idx(left - 1, sy)] != border) --left;
    while (right < kWidth - 1 && !seen[idx(right + 1, sy)] && pixels_[idx(right + 1, sy)] != border) ++right;
    for (int px = left; px <= right; ++px) {
      seen[idx(px, sy)] = 1;
      // Marked as seen along with the colouring; otherwise a fill over its own colour would keep
      // finding the same pixels open.
      pixels_[idx(px, sy)] = static_cast<std::uint8_t>(fill);
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kHeight) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool open = !seen[idx(px, ny)] && pixels_[idx(px, ny)] != border;
        // One seed per open stretch is enough, as it widens to both sides when popped: open, open,
        // border, open queues two. Only the rows directly above and below are searched, so the
        // fill does not slip through diagonal gaps.
        if (open && !inRun) stack.emplace_back(px, ny);
        inRun = open;
      }
    }
  }
  ++generation_;
}

Image Canvas::captureImage(int x1, int y1, int x2, int y2) const {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  Image image;
  // Both corners belong to the image: x from 10 to 12 is 3 wide. Parts off the screen are kept as
  // 0, so the size matches the request.
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) image.pixels.push_back(static_cast<std::uint8_t>(getPixel(x, y)));
  return image;
}

void Canvas::xorBlit(double x, double y, const Image& image) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const int ox = static_cast<int>(std::nearbyint(x));
  const int oy = static_cast<int>(std::nearbyint(y));
  for (int j = 0; j < image.height; ++j) {
    for (int i = 0; i < image.width; ++i) {
      const int px = ox + i, py = oy + j;
      if (!onScreen(px, py)) continue;
      // Drawing the same image twice at the same place restores what was there, and pixels of 0
      // leave the screen untouched. The mask keeps the result within 0..15.
      pixels_[static_cast<std::size_t>(py * kWidth + px)] ^= image.at(i, j) & 15;
    }
  }
  ++generation_;
}

void Canvas::printAt(int row, int column, std::string_view text) {
  textRow_ = row;
  textColumn_ = column;
  printAt(text);
}

void Canvas::printAt(std::string_view text) {
  // Row 2, column 3 puts the top left corner at (16, 16).
  const int top = 16 * (textRow_ - 1);
  // Unsigned, so that codes from 128 up index the font's upper half instead of going negative.
  for (unsigned char ch : text) {
    const int left = 8 * (textColumn_ - 1);
    const auto& glyph = kFont8x16[ch];
    for (int j = 0; j < 16; ++j) {
      for (int i = 0; i < 8; ++i) {
        const int px = left + i, py = top + j;
        if (!onScreen(px, py)) continue;
        const bool on = glyph[j] & (0x80 >> i);
        // Unlit glyph pixels are painted 0, so text erases the whole cell beneath it.
        pixels_[static_cast<std::size_t>(py * kWidth + px)] = static_cast<std::uint8_t>(on ? textColour_ : 0);
      }
    }
    // Text does not wrap: past the right edge the column keeps counting and the characters are
    // clipped.
    ++textColumn_;
  }
  ++generation_;
}

void Canvas::printLine(std::string_view text) {
  printAt(text);
  // Nothing scrolls; after the last row, further lines print over it.
  textRow_ = std::min(textRow_ + 1, kTextRows);
  textColumn_ = 1;
}

std::array<std::uint8_t, 8> Canvas::romFontGlyph(int code) {
  std::array<std::uint8_t, 8> glyph{};
  // Codes wrap to 0..255, and the caller gets a copy of the 8-row font, not the 16-row one that
  // printAt draws with.
  std::copy_n(kFont8x8[code & 0xFF], 8, glyph.begin());
  return glyph;
}

std::array<std::uint8_t, 16> Canvas::textFontGlyph(int code) {
  std::array<std::uint8_t, 16> glyph{};
  std::copy_n(kFont8x16[code & 0xFF], 16, glyph.begin());
  return glyph;
}

}  // namespace zwirbelix
