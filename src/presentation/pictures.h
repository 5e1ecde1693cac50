#pragma once
// The game's pictures, decoded from the built-in pictures in their stored form:
// blocks of 16-bit words (width, height, then every row as four bit planes),
// each in a slot of fixed size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "platform/one_based.h"

namespace zwirbelix {

using PictureBlock = std::vector<std::uint16_t>;

struct Pictures {
  OneBased<Image, 7> pegImages;  // by colour
  bool pegSymbols = false;       // the pegs carry their symbols
  Image leftStandImage, rightStandImage, tickImage, exitDoorImage;
};

Image decodePictureBlock(const std::vector<std::uint16_t>& words);
// Sets the game's palette and decodes its pictures, the pegs with their symbols or without.
Pictures loadGameGraphics(Canvas& canvas, bool pegSymbols = false);

inline constexpr std::size_t kPegSlotWords = 241;
inline constexpr std::size_t kTickSlotWords = 81;
inline constexpr std::size_t kStandSlotWords = 1801;
inline constexpr std::size_t kDoorSlotWords = 381;

// The inverse of decodePictureBlock, padded with zero words to slotWords.
PictureBlock encodePictureBlock(const Image& image, std::size_t slotWords);

// The palette index of the body of the peg of colour 1..7.
int pegBodyIndex(int colour);

PictureBlock pegBlock(int colour);
PictureBlock tickBlock();
PictureBlock leftStandBlock();
PictureBlock rightStandBlock();
PictureBlock exitDoorBlock();

}  // namespace zwirbelix
