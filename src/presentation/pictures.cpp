/*
 * Turns pictures into blocks of 16-bit words and back, and builds the full set the game draws
 * with. Pegs come from a character template and a body colour, the others from the drawn pictures.
 * All of them are encoded into a block first and then decoded again, so both directions must agree
 * on byte, bit and plane order. The peg images pass through pegImage, which calls back into
 * pegBlock and the decoder here and adds the symbols.
 */
#include "presentation/pictures.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string_view>

#include "presentation/drawn_pictures.h"
#include "presentation/peg_symbols.h"

namespace zwirbelix {

namespace {

constexpr int kPlanes = 4;

int planeBytes(int width) { return (width + 7) / 8; }

// Two words for the size, then the bytes rounded up to whole words. A 29 x 29 peg has 4 bytes per
// plane row, 16 per row and 464 in all, so it needs 2 + 232 = 234 words and fits its slot of 241.
std::size_t wordsNeeded(std::size_t width, std::size_t height) {
  const std::size_t rowBytes = kPlanes * ((width + 7) / 8);
  return 2 + (height * rowBytes + 1) / 2;
}

// Reads from the source and writes to the copy; swapping within one image would read pixels
// already overwritten.
Image mirrored(const Image& image) {
  Image out = image;
  for (int j = 0; j < image.height; ++j)
    for (int i = 0; i < image.width; ++i)
      out.pixels[static_cast<std::size_t>(j * image.width + i)] = image.at(image.width - 1 - i, j);
  return out;
}

// clang-format off
// Rows 0..14 of a peg; rows 15..28 repeat rows 13..0. W is the white outer
// rim, G the light blue inner rim, C the peg's own colour.
constexpr std::array<std::string_view, 15> kPegTemplate = {
    "...........WWWWWWW...........",
    "........WWWGGGGGGGWWW........",
    ".......WGGGCCCCCCCGGGW.......",
    ".....WWGCCCCCCCCCCCCCGWW.....",
    "....WGGCCCCCCCCCCCCCCCGGW....",
    "...WGCCCCCCCCCCCCCCCCCCCGW...",
    "...WGCCCCCCCCCCCCCCCCCCCGW...",
    "..WGCCCCCCCCCCCCCCCCCCCCCGW..",
    ".WGCCCCCCCCCCCCCCCCCCCCCCCGW.",
    ".WGCCCCCCCCCCCCCCCCCCCCCCCGW.",
    ".WGCCCCCCCCCCCCCCCCCCCCCCCGW.",
    "WGCCCCCCCCCCCCCCCCCCCCCCCCCGW",
    "WGCCCCCCCCCCCCCCCCCCCCCCCCCGW",
    "WGCCCCCCCCCCCCCCCCCCCCCCCCCGW",
    "WGCCCCCCCCCCCCCCCCCCCCCCCCCGW",
};
// clang-format on
constexpr int kPegSize = 29;
constexpr int kPegOuterRim = 15;
constexpr int kPegInnerRim = 8;
// Indexed by the colour itself; slot 0 stands for no peg.
constexpr std::array<int, 8> kPegBodyIndex = {0, 4, 2, 6, 14, 5, 11, 12};

}  // namespace

// Gives an empty image when the block is too short for its header or for the size it claims. Words
// beyond that size, such as a slot's padding, are ignored.
Image decodePictureBlock(const std::vector<std::uint16_t>& words) {
  if (words.size() < 2) return {};
  const std::size_t width = words[0];
  const std::size_t height = words[1];
  // A block shorter than its own size claims would be read past its end.
  if (words.size() < wordsNeeded(width, height)) return {};
  // The low byte of a word comes first: byte 0 is the low half of words[2], byte 1 its high half.
  const auto byteAt = [&](std::size_t n) -> unsigned {
    const std::uint16_t word = words[2 + n / 2];
    return n % 2 == 0 ? word & 0xFFu : word >> 8;
  };
  const std::size_t bytes = static_cast<std::size_t>(planeBytes(static_cast<int>(width)));
  Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(width * height, 0);
  for (std::size_t j = 0; j < height; ++j) {
    for (std::size_t plane = 0; plane < kPlanes; ++plane) {
      const std::size_t first = (j * kPlanes + plane) * bytes;
      for (std::size_t i = 0; i < width; ++i) {
        // The leftmost pixel is the highest bit. Pixel 10 lies in byte 1 at bit 7 - 2 = 5, and
        // plane p adds 1 << p to its index.
        const unsigned bit = (byteAt(first + i / 8) >> (7 - i % 8)) & 1u;
        image.pixels[j * width + i] |= static_cast<std::uint8_t>(bit << plane);
      }
    }
  }
  return image;
}

// Only the low four bits of a pixel are stored, so indices must be 0..15 to survive the round
// trip.
PictureBlock encodePictureBlock(const Image& image, std::size_t slotWords) {
  const int bytes = planeBytes(image.width);
  std::vector<std::uint8_t> data;
  for (int j = 0; j < image.height; ++j) {
    for (int plane = 0; plane < kPlanes; ++plane) {
      for (int b = 0; b < bytes; ++b) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int i = 8 * b + bit;
          // Bits past the right edge stay 0: at width 29 the fourth byte of a plane row has three
          // of them.
          if (i < image.width && ((image.at(i, j) >> plane) & 1)) byte |= 0x80u >> bit;
        }
        data.push_back(static_cast<std::uint8_t>(byte));
      }
    }
  }
  PictureBlock block{static_cast<std::uint16_t>(image.width), static_cast<std::uint16_t>(image.height)};
  for (std::size_t n = 0; n < data.size(); n += 2) {
    const unsigned high = n + 1 < data.size() ? data[n + 1] : 0u;
    block.push_back(static_cast<std::uint16_t>(data[n] | high << 8));
  }
  assert(block.size() <= slotWords);
  // Taking the larger size means that this line only ever pads and never cuts a picture short,
  // even where the assert is compiled out.
  block.resize(std::max(block.size(), slotWords), 0);
  return block;
}

int pegBodyIndex(int colour) {
  return colour >= 1 && colour <= 7 ? kPegBodyIndex[static_cast<std::size_t>(colour)] : 0;
}

PictureBlock pegBlock(int colour) {
  const int body = pegBodyIndex(colour);
  Image peg;
  peg.width = kPegSize;
  peg.height = kPegSize;
  peg.pixels.assign(kPegSize * kPegSize, 0);
  for (int j = 0; j < kPegSize; ++j) {
    // Row 14 is the middle and is used once; row 15 takes template row 13 and row 28 takes row 0.
    const std::string_view row = kPegTemplate[static_cast<std::size_t>(j < 15 ? j : 28 - j)];
    for (int i = 0; i < kPegSize; ++i) {
      // Template dots stay 0, which leaves the background untouched when the peg is drawn by
      // exclusive-or.
      int index = 0;
      if (row[static_cast<std::size_t>(i)] == 'W') index = kPegOuterRim;
      if (row[static_cast<std::size_t>(i)] == 'G') index = kPegInnerRim;
      if (row[static_cast<std::size_t>(i)] == 'C') index = body;
      peg.pixels[static_cast<std::size_t>(j * kPegSize + i)] = static_cast<std::uint8_t>(index);
    }
  }
  return encodePictureBlock(peg, kPegSlotWords);
}

PictureBlock tickBlock() { return encodePictureBlock(drawnTick(), kTickSlotWords); }

PictureBlock leftStandBlock() { return encodePictureBlock(drawnLeftStand(), kStandSlotWords); }

// Mirrored before encoding, as the bits of a packed row cannot simply be read backwards when the
// width is no multiple of 8.
PictureBlock rightStandBlock() { return encodePictureBlock(mirrored(drawnLeftStand()), kStandSlotWords); }

PictureBlock exitDoorBlock() { return encodePictureBlock(drawnExitDoor(), kDoorSlotWords); }

Pictures loadGameGraphics(Canvas& canvas, bool pegSymbols) {
  struct Entry {
    int index;
    PaletteValue value;
  };
  // Entries 3 and 6 both become the bright blue of the board's rims.
  constexpr std::array<Entry, 4> kGamePalette = {{
      {3, 4128768},
      {6, 4128768},
      {8, 4132623},
      {9, 4135183},
  }};
  for (const Entry& e : kGamePalette) canvas.setPaletteEntry(e.index, e.value);

  Pictures pictures;
  for (int colour = 1; colour <= 7; ++colour) {
    pictures.pegImages(static_cast<std::size_t>(colour)) = pegImage(colour, pegSymbols);
  }
  // Records the mode the pegs were made in; followPegSymbols compares it with the machine's to
  // decide whether to redraw.
  pictures.pegSymbols = pegSymbols;
  pictures.tickImage = decodePictureBlock(tickBlock());
  pictures.leftStandImage = decodePictureBlock(leftStandBlock());
  pictures.rightStandImage = decodePictureBlock(rightStandBlock());
  pictures.exitDoorImage = decodePictureBlock(exitDoorBlock());
  return pictures;
}

}  // namespace zwirbelix
