#pragma once
// Keyboard play, for players without a mouse. Where the game says what the
// player can do (platform/play_view.h) the keys are direct moves: 1-7 pick
// that colour, Left and Right carry the peg a column, Down or Space drop it,
// Enter checks a full row; at the name entry a typed letter picks that letter,
// Backspace takes one back and Enter finishes. Those are taken all the while
// such a screen is up, between its passes too (a peg falling, a row scored),
// and wait until the game reads again. Elsewhere, while the game
// listens to the pointer, the arrow keys move the mouse driver's pointer
// (Shift: one pixel a press), Space is its left button and Enter its right
// one. Where it does not (the title, the score board, the prompt) those keys
// are the game's keys as ever. Each host reads its own key events into the
// few keys this needs.
#include <cstdint>

#include "host/shell/direct_moves.h"
#include "platform/play_view.h"

namespace zwirbelix {

namespace pc {
class MouseDriver;
}

// The keys keyboard play knows; every other key is other.
enum class PlayKey { other, left, right, up, down, space, enter, digit, typed, backspace };

struct PlayKeyPress {
  PlayKey key = PlayKey::other;
  int value = 0;        // a digit's number, a typed sign's character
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

  void setOn(bool on) {
    on_ = on;
    if (!on) moves_.clear();
  }
  bool on() const { return on_; }

  // Before a pass over the host's events, on the host's own clock.
  void beforeEvents(const pc::MouseDriver& driver, std::uint64_t nowMicros);
  // A key going down or up; true when it was keyboard play's, and so not the game's.
  bool onKey(const PlayKeyPress& key, const PlayView& view, pc::MouseDriver& driver);
  // Without a word from the game: the pointer's keys alone.
  bool onKey(const PlayKeyPress& key, pc::MouseDriver& driver) { return onKey(key, PlayView{}, driver); }
  // P pauses while keyboard play is on, but at the name entry, where it is a letter.
  bool pauses(const PlayKeyPress& key, const PlayView& view) const {
    return on_ && key.down && !key.repeat && !key.ctrlAltOrLogo && key.key == PlayKey::typed && key.value == 'P' &&
           moves_.expectedScreen(view) != PlayScreen::nameEntry;
  }
  // After the pass: the direct moves' next step, when the game is ready for it.
  void afterEvents(const PlayView& view, pc::MouseDriver& driver) { moves_.step(view, driver); }
  // A step is waiting for no one: the host should look again at once.
  bool moveDue(const PlayView& view) const { return moves_.due(view); }
  DirectMoves& moves() { return moves_; }

 private:
  bool on_ = false;
  bool listening_ = false;
  std::uint64_t seenReads_ = 0;
  std::uint64_t lastReadMicros_ = 0;
  bool counted_ = false;
  bool readOnce_ = false;
  int heldButtons_ = 0;  // the buttons the keys hold down
  DirectMoves moves_;
};

}  // namespace zwirbelix
