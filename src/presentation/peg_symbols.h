#pragma once
// Pegs that tell their colours apart by shape too: each colour carries a small
// symbol in black or white, and a square counting a colour in the code is drawn
// hollow against the filled one counting a peg in its place. Off unless the
// player turns it on; the host says so in the machine's display options.
#include <string_view>

#include "mouse/mouse.h"
#include "platform/canvas.h"
#include "platform/machine.h"
#include "presentation/board_layout.h"
#include "presentation/pictures.h"

namespace zwirbelix {

// What each colour carries: its symbol's name and the palette index it is drawn in.
struct PegSymbol {
  std::string_view name;
  int ink = 0;
};
PegSymbol pegSymbol(int colour);  // colour 1..7

// The peg picture of a colour with its symbol drawn into the body.
Image withPegSymbol(const Image& peg, int colour);
// The peg picture of a colour decoded from its built-in block, with its symbol or without.
Image pegImage(int colour, bool symbols);

// The scored squares of a row as the mode draws them: with symbols, every
// colour square hollow; without, as scoring filled them.
void shapeFeedback(Canvas& canvas, const BoardLayout& layout, int row, bool symbols);

// Brings the board to the mode the machine asks for, when it differs from the
// one the pictures were made in: every peg on the tray and in the holes is
// drawn again, and the scored squares with it. Only between moves.
void followPegSymbols(Machine& m, Mouse& mouse, Pictures& pictures, const BoardLayout& layout);

}  // namespace zwirbelix
