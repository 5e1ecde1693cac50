#pragma once
// One program run: the machine it runs on and the state it holds. Every
// operation of the game takes the Game by reference.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mouse/mausmodl.h"
#include "platform/one_based.h"
#include "platform/random.h"
#include "presentation/presentation.h"
#include "scores/scores.h"
#include "sound/sound.h"
#include "platform/canvas.h"
#include "platform/machine.h"

namespace zwirbelix {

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
  Pictures pictures;
  BoardLayout layout;
  CycleSets cycling;
  ScoreTable scoreTable;
  CycleRun boardCycle{.sets = 2};  // the score board's and its prompt's
  // Told just before each idle pass of a board loop; empty in play (the test
  // harness follows the game with it).
  std::function<void(IdleLoop)> onLoopIdle;
};

}  // namespace zwirbelix
