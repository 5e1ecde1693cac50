#pragma once
// The hit areas of the board, as the input loop tests them.
#include "presentation/board_layout.h"

namespace zwirbelix {

// The colour button under (x, y), or 0 (outside the tray, or in a gap between buttons).
int colourButtonAt(const BoardLayout& layout, int x, int y);
bool inCheckButton(const BoardLayout& layout, int row, int x, int y);
bool inGiveUpButton(int x, int y);

}  // namespace zwirbelix
