#pragma once
// When a host pauses the game: the Pause key until the next key or
// click, a minimised window until it is restored and, where the settings ask
// for it, a window without the keyboard until it has it again. Each cause
// ends by itself; the game goes on when none is left.
#include "host/shell/settings_lines.h"

namespace zwirbelix {

class PauseControl {
 public:
  explicit PauseControl(PausePolicy policy = PausePolicy::minimised) : policy_(policy) {}

  void onPauseKey() { byKey_ = true; }
  // Any key or click while paused: ends the Pause key's pause. Whether it
  // was taken for that (and must not reach the game).
  bool onKeyOrClick();
  void onMinimised() { minimised_ = policy_ != PausePolicy::never; }
  void onRestored() { minimised_ = false; }
  void onFocusLost() { unfocused_ = policy_ == PausePolicy::unfocused; }
  void onFocusGained();

  bool paused() const { return byKey_ || minimised_ || unfocused_; }
  // Paused by the key alone: the window says how to go on.
  bool pausedByKey() const { return byKey_; }

 private:
  PausePolicy policy_;
  bool byKey_ = false;
  bool minimised_ = false;
  bool unfocused_ = false;
};

}  // namespace zwirbelix
