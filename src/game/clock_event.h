#pragma once
// The 10-second clock event: the time bar and the time limit.
#include "game/game.h"

namespace zwirbelix {

void onClockTick(Game& g);

}  // namespace zwirbelix
