#pragma once
// The game's pictures that are drawn here as rows of characters, each its
// palette indices: the tick, the board's left foot and the open EXIT door.
#include "platform/canvas.h"

namespace zwirbelix {

Image drawnTick();
Image drawnLeftStand();  // the right foot is its mirror image
Image drawnExitDoor();

}  // namespace zwirbelix
