#include <array>
#include <cstddef>
#include <string_view>

#include "platform/clock.h"
#include "presentation/presentation.h"

namespace zwirbelix {

namespace {

constexpr int kStepsPerSet = 150;
constexpr PaletteValue kInstructionShadow = paletteValue(27, 16, 0);

// Centred on x 320 in the 8-pixel lettering.
int centredX(std::string_view text) { return 320 - 4 * static_cast<int>(text.size()); }

void drawCentredText(Canvas& c, std::string_view text, int y, int shadow, int shadowEdge, int colour, int edge) {
  drawShadowedText(c, text, centredX(text), y, shadow, shadowEdge, colour, edge);
}

}  // namespace

void applyCycleSet(Game& g, std::size_t set) {
  for (std::size_t k = 1; k <= 10; ++k)
    g.canvas.setPaletteEntry(g.state.cycleEntries[set][k], static_cast<PaletteValue>(g.state.cycleColours[set][k]));
}

void rotateCycleSet(GameState& s, std::size_t set) {
  const std::int32_t first = s.cycleColours[set][1];
  for (std::size_t k = 1; k <= 9; ++k) s.cycleColours[set][k] = s.cycleColours[set][k + 1];
  s.cycleColours[set][10] = first;
}

void showTitleScreen(Game& g) {
  Canvas& c = g.canvas;
  GameState& s = g.state;
  loadCycleTables(g);
  applyCycleSet(g, 1);
  c.setPaletteEntry(13, kInstructionShadow);

  drawBevelFrame(c, 100, 100, 540, 380);
  const auto band = [&](std::size_t k) { return s.cycleEntries[1][k]; };
  for (std::size_t k = 1; k <= 10; ++k) {
    const int y = 101 + 7 * static_cast<int>(k - 1);
    c.fillBox(101, y, 539, y + 6, band(k));
    c.fillBox(101, y + 70, 539, y + 76, band(k));
  }
  for (std::size_t k = 1; k <= 10; ++k) {
    const int y = 241 + 7 * static_cast<int>(k - 1);
    c.fillBox(101, y, 539, y + 6, band(k));
    c.fillBox(101, y + 70, 539, y + 76, band(11 - k));
  }

  drawCentredText(c, "Z W I R B E L I X", 116, 1, 12, 14, 1);
  drawCentredText(c, "P R E S S   K E Y", 390, 1, 12, 14, 1);
  for (const auto& [y, text] : instructionLines()) drawCentredText(c, text, y, 13, 12, 14, 13);

  std::size_t set = 1;
  int steps = 0;
  for (;;) {
    rotateCycleSet(s, set);
    applyCycleSet(g, set);
    waitSeconds(g.machine, 0.01);
    if (++steps == kStepsPerSet) {
      steps = 0;
      set = set % 3 + 1;
    }
    if (!pollKey(g.machine).empty()) break;
  }
  c.resetPalette();
}

}  // namespace zwirbelix
