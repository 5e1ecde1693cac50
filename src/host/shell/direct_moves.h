#pragma once
// Direct moves: "pick colour 3", "carry it over column 2", "drop it", "check
// the row", a letter at the name entry. Each is made of the pointer motions
// and clicks a player's mouse would make, one step at a time: a step goes to
// the mouse driver only once the game has taken the last one and stands
// ready again, so nothing is lost or overshot whatever the game is drawing.
// Every host (keys, a pad, a touch strip) asks for the same moves.
#include <cstddef>
#include <deque>
#include <optional>

#include "platform/play_view.h"

namespace zwirbelix {

namespace pc {
class MouseDriver;
}

enum class MoveKind {
  pickColour,    // value: the colour, 1..7, from the tray
  carryTo,       // value: the column, 1..4, the carried peg stops over
  carryBy,       // value: columns to the right (negative: to the left), from where it stands then
  drop,          // the carried peg falls into the current row
  checkRow,      // the current row's check button, once the row is full
  giveUp,        // the door
  pickLetter,    // value: the character, at the name entry
  deleteLetter,  // the last letter typed goes
  finishName,    // the name is done
  walkLetters,   // value: letters to walk the strip on (negative: back), from where it stands then
  bringLetter,   // value: the 1-based place in the strip to bring under the magnifier
  pickUnder,     // whatever the magnifier shows: a letter, the sign that takes one back, Ok
};

struct DirectMove {
  MoveKind kind = MoveKind::drop;
  int value = 0;
  bool operator==(const DirectMove&) const = default;
};

class DirectMoves {
 public:
  // Moves asked for faster than the game takes them wait; more are not taken.
  static constexpr std::size_t kMostWaiting = 16;
  // A move that has not reached its end after this many of its steps gives up.
  static constexpr int kMostSteps = 48;

  // Whether the move means something on the screen the view shows.
  static bool applies(const DirectMove& move, PlayScreen screen, const PlayView& view);
  // The screen the player will see once every waiting move is made.
  PlayScreen expectedScreen(const PlayView& view) const;

  // Takes the move when it applies to the screen that will be up by its turn;
  // false when it does not (the caller may give the key its old meaning).
  bool add(const DirectMove& move, const PlayView& view);
  // At every pump of the host's events: the next step when the game is ready
  // for it. Once no screen listens, every move still waiting is dropped.
  void step(const PlayView& view, pc::MouseDriver& driver);
  // True when a step is due at once: the host should not sleep.
  bool due(const PlayView& view) const;
  bool idle() const { return waiting_.empty(); }
  const std::deque<DirectMove>& waiting() const { return waiting_; }
  void clear();

  // Steps made so far (pointer motions and clicks), for a player's count.
  std::size_t stepsMade() const { return stepsMade_; }

 private:
  enum class Outcome { acted, done, cannot };
  Outcome advance(DirectMove& move, const PlayView& view, pc::MouseDriver& driver);
  void finishMove();

  std::deque<DirectMove> waiting_;
  bool waitingForGame_ = false;
  std::uint64_t actedAtPass_ = 0;
  int steps_ = 0;         // of the move under way
  bool clicked_ = false;  // the move under way has made its last step, a click
  std::size_t stepsMade_ = 0;
};

// Where the letter c sits in the strip (1-based), or nothing; letters in either case.
std::optional<int> letterIndex(const PlayView& view, char c);

}  // namespace zwirbelix
