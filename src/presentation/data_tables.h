#pragma once
// The built-in data: the palette cycling sets and the instruction lines.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zwirbelix {

// Palette cycling, shared by the title screen and the score board: sets 1..3
// of entries 1..10 (slot 0 unused), each entry a palette index and the colour
// it shows now.
struct CycleSets {
  std::array<std::array<std::int16_t, 11>, 4> entries{};
  std::array<std::array<std::int32_t, 11>, 4> colours{};
};
// Fills sets 1..3 afresh from the built-in data.
void loadCycleTables(CycleSets& cycling);

// The title screen's instructions: each line's height on the screen and its text.
std::vector<std::pair<int, std::string>> instructionLines();

}  // namespace zwirbelix
