#pragma once
// What a tap on the picture can take on the screen now: every control the
// game listens to there, with its box. A host that has fingers brings a tap
// that falls a little beside a small control onto it, through the direct
// moves, so that the game sees the mouse's motions and clicks as ever.
#include <string>
#include <vector>

#include "platform/play_view.h"

namespace zwirbelix {

struct PlayTarget {
  // colour, hole, letter: value is the colour, the column, the character.
  enum class Kind { colour, hole, check, door, letter, deleteLetter, finishName };
  Kind kind = Kind::colour;
  int value = 0;
  PlayBox box;
  bool operator==(const PlayTarget&) const = default;
};

// The board's tray, check button and door; while a peg is carried the
// current row's holes; at the name entry each place of the strip.
std::vector<PlayTarget> playTargets(const PlayView& view);

// The same for the page, one a line: the direct move's name that takes it
// ("hole" is a carry to the column and a drop), its value and its box's
// left, top, right and bottom.
std::string playTargetsText(const PlayView& view);

}  // namespace zwirbelix
