#pragma once
// The board as drawing it lays it out: where every hole, feedback square and
// button lies, and which peg stands in each hole.
#include <cstdint>

#include "platform/one_based.h"

namespace zwirbelix {

using PegColour = std::int16_t;  // 0 no peg, 1..7 the seven colours

// Where the pointer waits between moves: over the board's upper left, clear of every button.
inline constexpr int kPointerHomeX = 280, kPointerHomeY = 150;
// The time bar inside its frame: the clock reddens it a column at a time from
// the right, and the ending prints the time over it.
inline constexpr int kTimeBarLeft = 453, kTimeBarTop = 191, kTimeBarRight = 515, kTimeBarBottom = 207;
// The carried peg's line and the revealed code lie this far above the holes of row 7.
inline constexpr int kLiftAboveTopRow = 47;

struct Hole {
  std::int16_t x = 0, y = 0;  // top-left corner of the 29 x 29 peg image
  PegColour colour = 0;
};
struct FeedbackSpot {
  std::int16_t x = 0, y = 0;  // a point inside the square
};
struct ColourButton {  // button i offers colour i
  std::int16_t x = 0, y = 0;
};
struct CheckButton {
  std::int16_t x = 0, y = 0;  // a point inside the button
};

// Rows counted from the bottom (1..7), holes and squares from the left (1..4).
struct BoardLayout {
  OneBased2<Hole, 7, 4> board;
  OneBased2<FeedbackSpot, 7, 4> colourFeedback;
  OneBased2<FeedbackSpot, 7, 4> positionFeedback;
  OneBased<ColourButton, 7> colourButtons;
  OneBased<CheckButton, 7> checkButtons;
};

}  // namespace zwirbelix
