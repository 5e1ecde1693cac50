#pragma once
// The input loop of a game, the carrying of a peg to its column, and the hit
// areas of the board as the loop tests them.
#include "game/game.h"
#include "presentation/board_layout.h"

namespace zwirbelix {

[[noreturn]] void inputLoop(Game& g);  // left only by an ending
void placePeg(Game& g, int colour);

// The colour button under (x, y), or 0 (outside the tray, or in a gap between buttons).
int colourButtonAt(const BoardLayout& layout, int x, int y);
bool inCheckButton(const BoardLayout& layout, int row, int x, int y);
bool inGiveUpButton(int x, int y);

}  // namespace zwirbelix
