#pragma once
// The hit areas of the board, as the input loop tests them.
#include "game/game.h"

namespace zwirbelix {

// The colour button under (x, y), or 0 (outside the tray, or in a gap between buttons).
int colourButtonAt(const GameState& s, int x, int y);
bool inCheckButton(const GameState& s, int row, int x, int y);
bool inGiveUpButton(int x, int y);

}  // namespace zwirbelix
