#include "host/shell/pause_control.h"

namespace zwirbelix {

bool PauseControl::onKeyOrClick() {
  const bool taken = paused();
  byKey_ = false;
  return taken;
}

void PauseControl::onFocusGained() {
  unfocused_ = false;
  // A window that has the keyboard is on the screen, whatever else was said.
  minimised_ = false;
}

}  // namespace zwirbelix
