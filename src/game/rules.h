#pragma once
// The code, the test whether a row may be submitted, its scoring and the verdict.
#include "game/game.h"
#include "platform/canvas.h"
#include "platform/machine.h"
#include "presentation/board_layout.h"

namespace zwirbelix {

void generateSecretCode(Machine& m, GameState& s);
// Four pegs of four different colours.
bool rowIsValid(const BoardLayout& layout, int row);
// Counts the row's colour and place matches and lights that many squares.
RowScore scoreRow(Canvas& canvas, const BoardLayout& layout, const SecretCode& code, int row);
void submitRow(Game& g);

}  // namespace zwirbelix
