/*
 * Attaches one listener to both key and pointer input; it must outlive its attachment.
 */
#include "platform/input_tap.h"

#include "platform/machine.h"

namespace zwirbelix {

void tapInput(Machine& machine, InputTap* tap) {
  machine.keyboard.tap = tap;
  machine.pc.mouse.watchHost(tap);
}

}  // namespace zwirbelix
