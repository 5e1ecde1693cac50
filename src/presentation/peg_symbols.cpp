/*
 * Marks peg images with a shape for each colour and switches a board already on the screen between
 * marked and plain pegs. A peg image is decoded from its block, and a table of character rows is
 * stamped into a copy of it. The switch compares the machine's display option with the mode
 * recorded in the pictures, builds a full new set, swaps each shown peg by exclusive-or and
 * reshapes the colour squares. This relies on the stored pictures being exactly the ones on the
 * screen, so they are replaced only after the last redraw.
 */
#include "presentation/peg_symbols.h"

#include <array>
#include <cstddef>

#include "presentation/colours.h"
#include "presentation/pictures.h"

namespace zwirbelix {

namespace {

constexpr int kSymbolSize = 11;
// Half of 11 rounded down is 5, and 14 - 5 = 9, so the symbol covers columns and rows 9 to 19 of
// the peg image.
constexpr int kSymbolCorner = 9;  // the symbol's box in the peg: centred on its centre, 14

using SymbolRows = std::array<std::string_view, kSymbolSize>;

struct SymbolEntry {
  std::string_view name;
  int ink;  // black or white, whichever stands out more from the body
  // '#' takes the ink; every other character keeps the peg's own pixel. Each row needs 11
  // characters, because the stamping indexes them without a length check.
  SymbolRows rows;
};

// clang-format off
// Seven shapes that stay apart at a glance at the peg's own size, by colour 1..7.
constexpr std::array<SymbolEntry, 7> kSymbols = {{
    {"dot", kWhite, {
        "...........",
        "...........",
        "....###....",
        "...#####...",
        "..#######..",
        "..#######..",
        "..#######..",
        "...#####...",
        "....###....",
        "...........",
        "...........",
    }},
    {"bar", kBlack, {
        "...........",
        "...........",
        "...........",
        "...........",
        "###########",
        "###########",
        "###########",
        "...........",
        "...........",
        "...........",
        "...........",
    }},
    {"cross", kWhite, {
        "....###....",
        "....###....",
        "....###....",
        "....###....",
        "###########",
        "###########",
        "###########",
        "....###....",
        "....###....",
        "....###....",
        "....###....",
    }},
    {"ring", kBlack, {
        "....###....",
        "..#######..",
        ".###...###.",
        ".##.....##.",
        "##.......##",
        "##.......##",
        "##.......##",
        ".##.....##.",
        ".###...###.",
        "..#######..",
        "....###....",
    }},
    {"triangle", kWhite, {
        ".....#.....",
        ".....#.....",
        "....###....",
        "....###....",
        "...#####...",
        "...#####...",
        "..#######..",
        "..#######..",
        ".#########.",
        ".#########.",
        "###########",
    }},
    {"square", kBlack, {
        "...........",
        ".#########.",
        ".#########.",
        ".#########.",
        ".#########.",
        ".#########.",
        ".#########.",
        ".#########.",
        ".#########.",
        ".#########.",
        "...........",
    }},
    {"diamond", kBlack, {
        ".....#.....",
        "....###....",
        "...#####...",
        "..#######..",
        ".#########.",
        "###########",
        ".#########.",
        "..#######..",
        "...#####...",
        "....###....",
        ".....#.....",
    }},
}};
// clang-format on

const SymbolEntry& entryOf(int colour) { return kSymbols[static_cast<std::size_t>(colour - 1)]; }

// A square's inside is 4 x 4 from the point scoring fills from; hollow, its middle 2 x 2 is black.
void shapeSquare(Canvas& canvas, const FeedbackSpot& spot, int middle) {
  // Offsets 1 and 2 are the middle of 0..3. The spot's own pixel at offset 0 is never touched, so
  // it still shows the scoring colour after hollowing.
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 2; ++i)
      if (canvas.getPixel(spot.x + i, spot.y + j) != middle) canvas.setPixel(spot.x + i, spot.y + j, middle);
}

}  // namespace

// The colour must be 1..7: entryOf subtracts 1 for the index and checks nothing.
PegSymbol pegSymbol(int colour) {
  const SymbolEntry& entry = entryOf(colour);
  return {entry.name, entry.ink};
}

Image withPegSymbol(const Image& peg, int colour) {
  const SymbolEntry& entry = entryOf(colour);
  Image marked = peg;
  for (int j = 0; j < kSymbolSize; ++j) {
    for (int i = 0; i < kSymbolSize; ++i) {
      if (entry.rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] != '#') continue;
      // Pixels lie row after row: in a 29-wide peg the symbol's middle (i = j = 5) is 14 * 29 + 14
      // = 420.
      const auto at = static_cast<std::size_t>((kSymbolCorner + j) * peg.width + kSymbolCorner + i);
      marked.pixels[at] = static_cast<std::uint8_t>(entry.ink);
    }
  }
  return marked;
}

Image pegImage(int colour, bool symbols) {
  const Image plain = decodePictureBlock(pegBlock(colour));
  return symbols ? withPegSymbol(plain, colour) : plain;
}

void shapeFeedback(Canvas& canvas, const BoardLayout& layout, int row, bool symbols) {
  for (int k = 1; k <= 4; ++k) {
    const FeedbackSpot& spot = layout.colourFeedback(row, k);
    // Squares without light red at their spot are skipped. Since hollowing spares that pixel, the
    // test finds the same squares when filling them again.
    if (canvas.getPixel(spot.x, spot.y) != kLightRed) continue;
    shapeSquare(canvas, spot, symbols ? kBlack : kLightRed);
  }
}

void followPegSymbols(Machine& m, Mouse& mouse, Pictures& pictures, const BoardLayout& layout) {
  const bool symbols = m.display.pegSymbols;
  if (pictures.pegSymbols == symbols) return;
  OneBased<Image, 7> images;
  // The whole new set is ready before the first pixel on the screen changes.
  for (int colour = 1; colour <= 7; ++colour) images(static_cast<std::size_t>(colour)) = pegImage(colour, symbols);
  const PointerHidden hidden(m, mouse);
  Canvas& canvas = m.canvas;
  // Exclusive-or pictures: the old one off, the new one on, whatever lies beneath.
  const auto redraw = [&](int x, int y, int colour) {
    // Drawing the old image a second time cancels it: over a black 0, a 9 goes back to 0, then a
    // new 15 shows as 15.
    canvas.xorBlit(x, y, pictures.pegImages(static_cast<std::size_t>(colour)));
    canvas.xorBlit(x, y, images(static_cast<std::size_t>(colour)));
  };
  for (int colour = 1; colour <= 7; ++colour) {
    const ColourButton& button = layout.colourButtons(static_cast<std::size_t>(colour));
    redraw(button.x, button.y, colour);
  }
  for (int row = 1; row <= 7; ++row) {
    for (int k = 1; k <= 4; ++k) {
      const Hole& hole = layout.board(static_cast<std::size_t>(row), static_cast<std::size_t>(k));
      // Colour 0 is an empty hole, with no picture to take off and no image to index.
      if (hole.colour > 0) redraw(hole.x, hole.y, hole.colour);
    }
    shapeFeedback(canvas, layout, row, symbols);
  }
  // Stored any earlier, both blits in redraw would use the same image and cancel out, leaving the
  // old peg on the screen.
  pictures.pegImages = images;
  pictures.pegSymbols = symbols;
}

}  // namespace zwirbelix
