#pragma once
// The peg moves: the falling and landing peg, the burst of a peg in its way,
// and the record that lets an abandoned move be taken back.
#include <vector>

#include "mouse/mouse.h"
#include "platform/canvas.h"
#include "platform/machine.h"
#include "platform/random.h"
#include "presentation/board_layout.h"
#include "presentation/pictures.h"
#include "sound/clip_player.h"

namespace zwirbelix {

// What a peg move in flight (carried, falling, bursting) shows beyond the
// board as its holes hold it, and whether it holds the pointer: the clock's
// last tick can abandon the move halfway, and the ending takes it back first.
struct MoveInFlight {
  struct Picture {
    double x = 0, y = 0;
    Image image;  // a copy: a burst's fragments end with the burst
  };
  std::vector<Picture> pictures;  // exclusive-or pictures on the screen
  // A hole the burst has cleared while the board still gives it the old peg; row 0: none.
  int clearedRow = 0, clearedColumn = 0;
  bool pointerHeld = false;  // hidden once and held to the carrier line
};
// A peg move's exclusive-or pictures go on and off the screen through its
// record, so that an abandoned move can be taken back.
void putMovePicture(Canvas& canvas, MoveInFlight& move, double x, double y, const Image& image);
void takeMovePicture(Canvas& canvas, MoveInFlight& move, double x, double y, const Image& image);
// The pointer as a move leaves it: free on the whole screen, at home, shown.
void releasePointer(Machine& m, Mouse& mouse, MoveInFlight& move);
// Removes what an abandoned move still shows, redraws a hole it cleared as the
// board holds it and releases the pointer it holds, beside the code area.
// Nothing without a move.
void takeBackMove(Machine& m, Mouse& mouse, const Pictures& pictures, const BoardLayout& layout, MoveInFlight& move);

// The carried peg of the given colour falls down its column to the given row
// and lands there, bursting a peg that stands in its way.
struct PegDrop {
  PegColour colour = 0;
  int column = 0;
  int row = 0;
};
void dropPeg(Machine& m, Mouse& mouse, Sound& sound, const Pictures& pictures, BoardLayout& layout, Random& random,
             MoveInFlight& move, const PegDrop& drop);

}  // namespace zwirbelix
