/*
 * Keeps the palette cycling colours and the instruction text as compile-time tables and hands out
 * copies of them. Both functions read nothing but these constants, so they may be called in any
 * order and repeatedly, and whatever a caller does to its copy leaves the tables as they were.
 */
#include "presentation/data_tables.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zwirbelix {

namespace {

// The same ten palette entries in every set; set 1 blues, 2 reds, 3 greens.
constexpr std::array<std::int16_t, 10> kCycleEntries = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12};
// Each value is blue * 65536 + green * 256 + red, with levels up to 63: 393216 is 6 * 65536, blue
// at level 6.
constexpr std::array<std::array<std::int32_t, 10>, 3> kCycleColours = {{
    {393216, 655360, 1048576, 1310720, 1638400, 2031616, 2359296, 2752512, 3211264, 3604480},
    {6, 12, 18, 24, 30, 36, 42, 48, 54, 60},
    {1536, 3072, 4608, 6144, 7680, 9216, 10752, 12288, 13824, 16128},
}};

struct InstructionLine {
  int y;
  std::string_view text;
};
constexpr std::array<InstructionLine, 13> kInstructionLines = {{
    {132, "Ziel dieses Spiel's ist es, aus den vorhandenen"},
    {148, "7 Farben, die 4 richtigen zu erraten."},
    {164, "Diese sollten dann auch noch in der"},
    {180, "richtigen Reihenfolge postiert sein."},
    {196, "Dazu hat man 7 Versuche."},
    {220, "Es wird alles per Maus angewaehlt."},
    {236, "Mit der linken Maustaste klickt man auf eine"},
    {252, "der 7 Farben. Fallengelassen wird, wenn die"},
    {268, "rechte Maustaste gedrueckt ist."},
    {284, "Sind 4 verschiedene Farben ausgewaehlt,"},
    {300, "kann mit der linken Maustaste neben den 4 Farben"},
    {316, "bestaetigt werden."},
    {350, "Viel Spass und Spannung wuenscht Pumo !"},
}};

}  // namespace

void loadCycleTables(CycleSets& cycling) {
  for (std::size_t set = 1; set <= 3; ++set) {
    // Slot k takes table element k - 1, and slot 0 keeps what it held. All three sets get the same
    // entries; only their colours differ.
    for (std::size_t k = 1; k <= 10; ++k) {
      cycling.entries[set][k] = kCycleEntries[k - 1];
      cycling.colours[set][k] = kCycleColours[set - 1][k - 1];
    }
  }
}

std::vector<std::pair<int, std::string>> instructionLines() {
  std::vector<std::pair<int, std::string>> lines;
  for (const InstructionLine& line : kInstructionLines) lines.emplace_back(line.y, std::string(line.text));
  return lines;
}

}  // namespace zwirbelix
