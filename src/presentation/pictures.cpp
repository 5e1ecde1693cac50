#include "presentation/pictures.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <string_view>

#include "presentation/peg_symbols.h"

namespace zwirbelix {

namespace {

constexpr int kPlanes = 4;

int planeBytes(int width) { return (width + 7) / 8; }

std::size_t wordsNeeded(std::size_t width, std::size_t height) {
  const std::size_t rowBytes = kPlanes * ((width + 7) / 8);
  return 2 + (height * rowBytes + 1) / 2;
}

// Pictures are written as rows of characters: '.' is index 0, a digit or
// one of the capitals A to F any other index.
int pictureIndex(char ch) {
  int index = 0;
  if (ch < 'a' || ch > 'f') std::from_chars(&ch, &ch + 1, index, 16);
  return index;
}

template <std::size_t N>
Image imageFromRows(const std::array<std::string_view, N>& rows) {
  Image image;
  image.width = static_cast<int>(rows[0].size());
  image.height = static_cast<int>(N);
  image.pixels.reserve(static_cast<std::size_t>(image.width) * N);
  for (std::string_view row : rows) {
    assert(static_cast<int>(row.size()) == image.width);
    for (char ch : row) image.pixels.push_back(static_cast<std::uint8_t>(pictureIndex(ch)));
  }
  return image;
}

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
constexpr int kPegSize = 29;
constexpr int kPegOuterRim = 15;
constexpr int kPegInnerRim = 8;
constexpr std::array<int, 8> kPegBodyIndex = {0, 4, 2, 6, 14, 5, 11, 12};

// The tick put on a submitted row's check button.
constexpr std::array<std::string_view, 15> kTick = {
    "..............4.",
    ".............444",
    "............4444",
    "...........4444.",
    "..........4444..",
    ".........4444...",
    "........4444....",
    "44.....4444.....",
    "44....4444......",
    "444..4444.......",
    "444.4444........",
    ".444444.........",
    ".44444..........",
    "..444...........",
    "..44............",
};

// The board's left foot: outline 2, bands 9, 1, 9 along the outer edge, body 8.
constexpr std::array<std::string_view, 110> kLeftStand = {
    "..............................................222222........",
    "..............................................2999992.......",
    "..............................................29999992......",
    "..............................................29999992......",
    "..............................................299999992.....",
    ".............................................2999999192.....",
    ".............................................2999999192.....",
    ".............................................2999999192.....",
    ".............................................2999999192.....",
    ".............................................2999999192.....",
    "............................................29999991992.....",
    "............................................29999991992.....",
    "............................................29999991992.....",
    "............................................29999991992.....",
    "...........................................299999919892.....",
    "...........................................299999919892.....",
    "...........................................299999919892.....",
    "...........................................299999919892.....",
    "..........................................2999999198892.....",
    "..........................................2999999198892.....",
    "..........................................2999999198892.....",
    "..........................................2999999198892.....",
    ".........................................29999991988892.....",
    ".........................................29999991988892.....",
    ".........................................29999991988892.....",
    ".........................................29999991988892.....",
    "........................................299999919888892.....",
    "........................................299999919888892.....",
    "........................................299999919888892.....",
    "........................................299999919888892.....",
    ".......................................2999999198888892.....",
    ".......................................2999999198888892.....",
    ".......................................2999999198888892.....",
    ".......................................2999999198888892.....",
    "......................................29999991988888892.....",
    "......................................29999991988888892.....",
    "......................................29999991988888892.....",
    "......................................29999991988888892.....",
    ".....................................299999919888888892.....",
    ".....................................299999919888888892.....",
    ".....................................299999919888888892.....",
    ".....................................299999919888888892.....",
    "....................................2999999198888888892.....",
    "....................................2999999198888888892.....",
    "....................................2999999198888888892.....",
    "....................................2999999198888888892.....",
    "...................................29999991988888888892.....",
    "...................................29999991988888888892.....",
    "...................................29999991988888888892.....",
    "..................................299999919888888888892.....",
    "..................................299999919888888888892.....",
    "..................................299999919888888888892.....",
    ".................................2999999198888888888892.....",
    ".................................2999999198888888888892.....",
    ".................................2999999198888888888892.....",
    "................................29999991988888888888892.....",
    "................................29999991988888888888892.....",
    "................................29999991988888888888892.....",
    "...............................299999919888888888888892.....",
    "...............................299999919888888888888892.....",
    "...............................299999919888888888888892.....",
    "..............................2999999198888888888888892.....",
    "..............................2999999198888888888888892.....",
    "..............................2999999198888888888888892.....",
    ".............................29999991988888888888888892.....",
    ".............................29999991988888888888888892.....",
    ".............................29999991988888888888888892.....",
    "............................299999919888888888888888892.....",
    "............................299999919888888888888888892.....",
    "............................299999919888888888888888892.....",
    "...........................2999999198888888888888888892.....",
    "...........................2999999198888888888888888892.....",
    "..........................2999999198888888888888888892......",
    "..........................299999919888888888888888892.......",
    ".........................299999919888888888888888892........",
    ".........................299999919888888888888888892........",
    "........................29999991988888888888888888892.......",
    "........................299999919888888888888888888892......",
    ".......................2999999198888888888888888888889222222",
    ".......................29999991988888888888888888888888892..",
    "......................29999991988888888888888888888888892...",
    "......................2999999198888888888888888888888892....",
    ".....................2999999198888888888888888888888892.....",
    ".....................299999919888888888888888888888892......",
    "....................299999919888888888888888888888892.......",
    "....................29999991988888888888888888888892........",
    "...................29999991988888888888888888888892.........",
    "...................2999999198888888888888888888892..........",
    "..................2999999198888888888888888888892...........",
    "..................299999919888888888888888888892............",
    ".................299999919888888888888888888892.............",
    ".................29999991988888888888888888892..............",
    "................29999991988888888888888888892...............",
    "................2999999198888888888888888892................",
    "...............2999999198888888888888888892.................",
    "...............299999919888888888888888892..................",
    "..............299999919888888888888888892...................",
    "..............29999991988888888888888892....................",
    ".............29999991988888888888888892.....................",
    "............29999991988888888888888892......................",
    "............2999999198888888888888892.......................",
    "............299999919888888888888892........................",
    "............29999991988888888888892.........................",
    "............2999999198888888888892..........................",
    "............299999919888888888892...........................",
    "............29999991988888888892............................",
    "............2999999198888888892.............................",
    ".............29999991988888892..............................",
    "..............299999919888892...............................",
    "...............2222222211111................................",
};

// The open EXIT door: frame 7, leaf 5, opening 8, lettering E (14), handle F (15).
constexpr std::array<std::string_view, 45> kExitDoor = {
    ".777777777777777777777777.",
    "77777777777777777777777777",
    "77558888888888888888888777",
    "77555588888888888888888777",
    "77555555888888888888888777",
    "77555555558888888888888777",
    "77555555555588888888888777",
    "77555555555555888888888777",
    "775EEE55555555558888888777",
    "775E5555555555555588888777",
    "775EE555555555555558888777",
    "775E555E5E5555555558888777",
    "775EEE5E5E5555555558888777",
    "77555555E55E55555558888777",
    "7755555E5E5E55555558888777",
    "7755555E5E5E55555558888777",
    "77555555555E5EEE5558888777",
    "77555555555E55E55558888777",
    "77555555555555E55558888777",
    "77555555555555E55558888777",
    "77555555555555E55558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "7755555555555F555558888777",
    "77555555555555F55558888777",
    "775555555555555FF558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "77555555555555555558888777",
    "....555555555555555.......",
    "......5555555555555.......",
    "........55555555555.......",
    "..........555555555.......",
    "............5555555.......",
    "..............55555.......",
    "................555.......",
    "..................5.......",
};
// clang-format on

}  // namespace

Image decodePictureBlock(const std::vector<std::uint16_t>& words) {
  if (words.size() < 2) return {};
  const std::size_t width = words[0];
  const std::size_t height = words[1];
  // A block shorter than its own size claims would be read past its end.
  if (words.size() < wordsNeeded(width, height)) return {};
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
        const unsigned bit = (byteAt(first + i / 8) >> (7 - i % 8)) & 1u;
        image.pixels[j * width + i] |= static_cast<std::uint8_t>(bit << plane);
      }
    }
  }
  return image;
}

PictureBlock encodePictureBlock(const Image& image, std::size_t slotWords) {
  const int bytes = planeBytes(image.width);
  std::vector<std::uint8_t> data;
  for (int j = 0; j < image.height; ++j) {
    for (int plane = 0; plane < kPlanes; ++plane) {
      for (int b = 0; b < bytes; ++b) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int i = 8 * b + bit;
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
    const std::string_view row = kPegTemplate[static_cast<std::size_t>(j < 15 ? j : 28 - j)];
    for (int i = 0; i < kPegSize; ++i) {
      int index = 0;
      if (row[static_cast<std::size_t>(i)] == 'W') index = kPegOuterRim;
      if (row[static_cast<std::size_t>(i)] == 'G') index = kPegInnerRim;
      if (row[static_cast<std::size_t>(i)] == 'C') index = body;
      peg.pixels[static_cast<std::size_t>(j * kPegSize + i)] = static_cast<std::uint8_t>(index);
    }
  }
  return encodePictureBlock(peg, kPegSlotWords);
}

PictureBlock tickBlock() { return encodePictureBlock(imageFromRows(kTick), kTickSlotWords); }

PictureBlock leftStandBlock() { return encodePictureBlock(imageFromRows(kLeftStand), kStandSlotWords); }

PictureBlock rightStandBlock() { return encodePictureBlock(mirrored(imageFromRows(kLeftStand)), kStandSlotWords); }

PictureBlock exitDoorBlock() { return encodePictureBlock(imageFromRows(kExitDoor), kDoorSlotWords); }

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
  pictures.pegSymbols = pegSymbols;
  pictures.tickImage = decodePictureBlock(tickBlock());
  pictures.leftStandImage = decodePictureBlock(leftStandBlock());
  pictures.rightStandImage = decodePictureBlock(rightStandBlock());
  pictures.exitDoorImage = decodePictureBlock(exitDoorBlock());
  return pictures;
}

}  // namespace zwirbelix
