/*
 * Paints the title picture once and then makes it move through the palette alone: the bands keep
 * their entry numbers while the colours behind those numbers turn. The sets belong to the caller
 * and stay turned afterwards, so a later screen can cycle them on without loading them again.
 */
#include "presentation/title_screen.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "presentation/colours.h"
#include "presentation/data_tables.h"
#include "presentation/lettering.h"

namespace zwirbelix {

namespace {

constexpr double kCycleFrameSeconds = 0.01;

void drawCentredText(Canvas& c, std::string_view text, int y, int shadow, int shadowEdge, int colour, int edge) {
  drawShadowedText(c, text, centredX(text), y, shadow, shadowEdge, colour, edge);
}

}  // namespace

void applyCycleSet(Canvas& canvas, const CycleSets& cycling, std::size_t set) {
  for (std::size_t k = 1; k <= 10; ++k)
    canvas.setPaletteEntry(cycling.entries[set][k], static_cast<PaletteValue>(cycling.colours[set][k]));
}

// The first colour is saved because the loop overwrites it, and it comes back in at entry 10; ten
// turns restore the order.
void rotateCycleSet(CycleSets& cycling, std::size_t set) {
  const std::int32_t first = cycling.colours[set][1];
  for (std::size_t k = 1; k <= 9; ++k) cycling.colours[set][k] = cycling.colours[set][k + 1];
  cycling.colours[set][10] = first;
}

void cycleStep(Machine& m, CycleSets& cycling, CycleRun& run) {
  const auto set = static_cast<std::size_t>(run.set);
  rotateCycleSet(cycling, set);
  applyCycleSet(m.canvas, cycling, set);
  waitSeconds(m, kCycleFrameSeconds);
  // A set's 150 steps are 15 full turns of ten, so it hands over in the order it started with.
  // With three sets the modulo gives 1, 2, 3, then 1 again.
  if (++run.steps == kStepsPerCycleSet) {
    run.steps = 0;
    run.set = run.set % run.sets + 1;
  }
}

void showTitleScreen(Machine& m, CycleSets& cycling) {
  Canvas& c = m.canvas;
  loadCycleTables(cycling);
  applyCycleSet(c, cycling, 1);
  c.setPaletteEntry(kShadowEntry, kShadowBrown);

  drawBevelFrame(c, 100, 100, 540, 380);
  const auto band = [&](std::size_t k) { return cycling.entries[1][k]; };
  for (std::size_t k = 1; k <= 10; ++k) {
    const int y = 101 + 7 * static_cast<int>(k - 1);
    c.fillBox(101, y, 539, y + 6, band(k));
    c.fillBox(101, y + 70, 539, y + 76, band(k));
  }
  // The lower half runs down the set once, then back up: k = 1 paints entry 10 at y = 311.
  for (std::size_t k = 1; k <= 10; ++k) {
    const int y = 241 + 7 * static_cast<int>(k - 1);
    c.fillBox(101, y, 539, y + 6, band(k));
    c.fillBox(101, y + 70, 539, y + 76, band(11 - k));
  }

  drawCentredText(c, "Z W I R B E L I X", 116, 1, 12, 14, 1);
  drawCentredText(c, "P R E S S   K E Y", 390, 1, 12, 14, 1);
  for (const auto& [y, text] : instructionLines()) drawCentredText(c, text, y, 13, 12, 14, 13);

  CycleRun run{.sets = 3};
  do {
    cycleStep(m, cycling, run);
  } while (pollKey(m).empty());
  c.resetPalette();
}

}  // namespace zwirbelix
