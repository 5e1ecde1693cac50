#pragma once
// A listener on the player's input on its way into the machine, for a
// recorder around the game: the keys and the pointer as the host feeds them,
// and the moment the machine has taken them in, the checkpoint from which on
// the game can see them. The game never sees a tap.
#include <string>

#include "pc/mouse_driver.h"

namespace zwirbelix {

class Machine;

class InputTap : public pc::HostPointerWatch {
 public:
  virtual void keyPressed(const std::string& key) = 0;
  // Everything heard since the last call has reached the machine (the window's closing too).
  virtual void takenIn(Machine& machine) = 0;
};

// Puts tap on the machine's keyboard queue and its pointer; nullptr takes it off.
void tapInput(Machine& machine, InputTap* tap);

}  // namespace zwirbelix
