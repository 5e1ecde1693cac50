#pragma once
// Gamepad play. Where the game says what the player can do, the pad's
// buttons are direct moves: left and right choose a colour on the tray or,
// while a peg is carried, carry it a column; A picks the chosen colour and
// drops the peg; X or Y checks the row; B gives up on a second press. At the
// name entry left and right walk the strip, A takes the letter under the
// magnifier, B takes the last one back and Start finishes. Elsewhere Start
// pauses and Back opens the help. Each host reads its own pad events into
// these few buttons; a stick counts as left or right past its dead zone.
#include <cstdint>
#include <optional>

#include "host/shell/direct_moves.h"
#include "platform/play_view.h"

namespace zwirbelix {

namespace pc {
class MouseDriver;
}

enum class PadButton { left, right, a, b, x, y, start, back, other };

// What a press asks of the host besides the moves it makes itself.
enum class PadRequest {
  none,       // nothing, or only moves
  pause,      // the pause key's pause
  help,       // the help, as F1
  askGiveUp,  // "press B again to give up", for a moment
};

class PadPlay {
 public:
  // A held direction moves once, then again after a while, then steadily.
  static constexpr std::uint64_t kRepeatDelayMicros = 400'000;
  static constexpr std::uint64_t kRepeatMicros = 150'000;
  // The second B gives up only this soon after the first.
  static constexpr std::uint64_t kGiveUpMicros = 3'000'000;
  // Of a stick's full travel (32767): less is a resting thumb.
  static constexpr int kStickDeadZone = 16'000;

  PadRequest press(PadButton button, const PlayView& view, std::uint64_t nowMicros);
  void release(PadButton button);
  // The stick's left-right axis, -32768..32767.
  PadRequest stick(int x, const PlayView& view, std::uint64_t nowMicros);
  // At every pump: a held direction's repeat when it is due.
  void repeat(const PlayView& view, std::uint64_t nowMicros);
  // When a held direction next repeats.
  std::optional<std::uint64_t> nextRepeatMicros() const;

  // After the pass over the host's events: the moves' next step.
  void afterEvents(const PlayView& view, pc::MouseDriver& driver) { moves_.step(view, driver); }
  bool moveDue(const PlayView& view) const { return moves_.due(view); }
  DirectMoves& moves() { return moves_; }
  void clear();

  int chosenColour() const { return chosenColour_; }
  // Where the highlight stands in the canvas (the chosen colour's button, the
  // carried peg's column), or nothing where no choice is to be seen.
  std::optional<PlayPoint> highlight(const PlayView& view) const;

 private:
  void direction(int by, const PlayView& view);

  int chosenColour_ = 1;
  int held_ = 0;  // -1 left, +1 right, 0 none
  bool stickHeld_ = false;
  std::uint64_t nextRepeatMicros_ = 0;
  std::optional<std::uint64_t> giveUpAskedMicros_;
  DirectMoves moves_;
};

}  // namespace zwirbelix
