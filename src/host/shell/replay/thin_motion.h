#pragma once
// A recorded game made short enough for a link: the pointer's absolute
// motion between two other events is left out, the place it reached kept.
// Keys, buttons and the window's closing stay, each with the pointer exactly
// where it stood then; relative motion stays whole, since the game holds the
// pointer in a range then (a carried peg) and every step may meet its edge.
// Whether the game could tell the difference is for the caller to try: it
// plays both back and compares.
#include "host/shell/replay/replay_format.h"

namespace zwirbelix {

Replay thinnedMotion(const Replay& replay);

}  // namespace zwirbelix
