#pragma once
// The name entry of a placed game: a strip of letters scrolled under a
// magnifier by the mouse, at most seven letters.
#include <string>

#include "mouse/mouse.h"
#include "platform/machine.h"
#include "sound/clip_player.h"

namespace zwirbelix {

std::string enterPlayerName(Machine& m, Mouse& mouse, Sound& sound);

}  // namespace zwirbelix
