#pragma once
// The title screen, and the palette cycling it shares with the score board.
#include <cstddef>

#include "platform/canvas.h"
#include "platform/machine.h"
#include "presentation/data_tables.h"

namespace zwirbelix {

// A set's colours move one entry towards entry 1; applying puts them into the palette.
void rotateCycleSet(CycleSets& cycling, std::size_t set);
void applyCycleSet(Canvas& canvas, const CycleSets& cycling, std::size_t set);

inline constexpr int kStepsPerCycleSet = 150;
// Which set turns and how many steps it has turned; after kStepsPerCycleSet
// steps the next of sets 1..sets takes over.
struct CycleRun {
  int sets = 3;
  int set = 1;
  int steps = 0;
};
// One step: the running set turns and shows, then one frame's wait.
void cycleStep(Machine& m, CycleSets& cycling, CycleRun& run);

// Returns after a key, with the default palette.
void showTitleScreen(Machine& m, CycleSets& cycling);

}  // namespace zwirbelix
