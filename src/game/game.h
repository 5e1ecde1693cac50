#pragma once
// One program run: the machine it runs on and the state it holds. Every
// operation of the game takes the Game by reference.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/one_based.h"
#include "mouse/mausmodl.h"
#include "sound/sound.h"
#include "platform/canvas.h"
#include "platform/machine.h"

namespace zwirbelix {

using PegColour = std::int16_t;  // 0 no peg, 1..7 the seven colours

// Where the pointer waits between moves: over the board's upper left, clear of every button.
inline constexpr int kPointerHomeX = 280, kPointerHomeY = 150;

struct Hole {
  std::int16_t x = 0, y = 0;  // top-left corner of the 29 x 29 peg image
  PegColour colour = 0;
};
struct FeedbackSpot {
  std::int16_t x = 0, y = 0;  // a point inside the square
};
struct ColourButton {
  std::int16_t x = 0, y = 0;
  PegColour colour = 0;
};
struct CheckButton {
  std::int16_t x = 0, y = 0;  // a point inside the button
};

struct ScoreEntry {
  std::string name, date, time, attempts, outcome;
  bool operator==(const ScoreEntry&) const = default;
};
using ScoreTable = OneBased<ScoreEntry, 10>;

// Uniform values in [0, 1), seeded from a clock reading.
class Random {
 public:
  void seed(float clockSeconds);
  double next();

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

struct GameState {
  // Game flow
  std::int16_t currentRow = 0;
  float gameStartTime = 0;
  std::int16_t clockTicks = 0;
  std::int16_t gameWon = 0;
  std::int16_t checkLit = 0;
  std::int16_t rowInvalid = 0;
  std::int16_t pickedColour = 0;
  std::int16_t carrierColumn = 0;
  std::int16_t elapsedMinutes = 0;
  std::int16_t elapsedSeconds = 0;
  OneBased<PegColour, 4> secretCode;
  Random random;

  // Pictures (tables 1 to 4) and the palette-cycling tables (5, 6): set 0..3, entry 0..10
  OneBased<Image, 7> pegImages;
  Image leftStandImage, rightStandImage, tickImage, exitDoorImage;
  std::array<std::array<std::int16_t, 11>, 4> cycleEntries{};
  std::array<std::array<std::int32_t, 11>, 4> cycleColours{};
  std::int16_t cycleSet = 0;
  std::int16_t cycleSteps = 0;

  // High-score table (table 7)
  ScoreTable scoreTable;

  // Burst fragments (tables 8 to 10): slots 0..30, 1..30 used
  std::array<Image, 31> fragmentImages{};
  std::array<float, 31> fragmentX{}, fragmentY{}, fragmentVx{}, fragmentVy{}, fragmentFall{};
  std::array<std::int16_t, 31> fragmentDone{};

  // Board geometry (tables 12 to 16)
  OneBased2<Hole, 7, 4> board;
  OneBased2<FeedbackSpot, 7, 4> colourFeedback;
  OneBased2<FeedbackSpot, 7, 4> positionFeedback;
  OneBased<ColourButton, 7> colourButtons;
  OneBased<CheckButton, 7> checkButtons;
};

// The board's two poll loops, as a watcher sees them stand idle.
enum class IdleLoop { Input, Carrier };

struct Game {
  explicit Game(Machine& m) : machine(m), canvas(m.canvas) {}
  Machine& machine;
  Canvas& canvas;
  GameState state;
  Mouse mouse;
  Sound sound;
  // Told just before each idle pass of a board loop; empty in play (the test
  // harness follows the game with it).
  std::function<void(IdleLoop)> onLoopIdle;
};

}  // namespace zwirbelix
