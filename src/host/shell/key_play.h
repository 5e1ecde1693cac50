#pragma once
// Keyboard play: the arrow keys move the mouse driver's pointer (Shift: one
// pixel a press), Space is its left button and Enter its right one, for
// players without a mouse. Only while the game listens to the pointer (the
// board, a carried peg, the name entry); elsewhere (the title, the score
// board, the prompt) those keys are the game's keys as ever. A carried peg
// follows the arrows as it follows the mouse: by relative motion. Each host
// reads its own key events into the few keys this needs.
#include <cstdint>

namespace zwirbelix {

namespace pc {
class MouseDriver;
}

// The keys keyboard play knows; every other key is other.
enum class PlayKey { other, left, right, up, down, space, enter };

struct PlayKeyPress {
  PlayKey key = PlayKey::other;
  bool down = true;     // else going up
  bool repeat = false;  // a held key's repeat
  bool shift = false;
  bool ctrlAltOrLogo = false;  // with them the keys stay what they were (Alt+Enter: fullscreen)
};

class KeyPlay {
 public:
  static constexpr int kStepPixels = 4;
  // The game reads the pointer at least once a clock tick while it listens;
  // a few ticks without a reading and it no longer does.
  static constexpr std::uint64_t kListeningMicros = 250'000;

  void setOn(bool on) { on_ = on; }
  bool on() const { return on_; }

  // Before a pass over the host's events, on the host's own clock.
  void beforeEvents(const pc::MouseDriver& driver, std::uint64_t nowMicros);
  // A key going down or up; true when it was the pointer's, and so not the game's.
  bool onKey(const PlayKeyPress& key, pc::MouseDriver& driver);

 private:
  bool on_ = false;
  bool listening_ = false;
  std::uint64_t seenReads_ = 0;
  std::uint64_t lastReadMicros_ = 0;
  bool counted_ = false;
  bool readOnce_ = false;
  int heldButtons_ = 0;  // the buttons the keys hold down
};

}  // namespace zwirbelix
