#pragma once
// One program run: the machine it runs on, the flow of its game and the
// states of the subsystems, which the game composes.
#include <cstdint>
#include <functional>
#include <vector>

#include "mouse/mouse.h"
#include "platform/canvas.h"
#include "platform/machine.h"
#include "platform/one_based.h"
#include "platform/random.h"
#include "presentation/board_layout.h"
#include "presentation/data_tables.h"
#include "presentation/peg_animation.h"
#include "presentation/pictures.h"
#include "presentation/title_screen.h"
#include "scores/score_table.h"
#include "sound/clip_player.h"

namespace zwirbelix {

using SecretCode = OneBased<PegColour, 4>;

// A scored row: its colours in the code (red squares) and those in place (green).
struct RowScore {
  int colours = 0;
  int places = 0;
};

// The flow of one game; everything else a run holds belongs to the subsystem
// that draws, plays or keeps it.
struct GameState {
  std::int16_t currentRow = 0;  // 1..7, 8 once the seventh row has failed
  float gameStartSeconds = 0;   // the clock when the game clock started
  std::int16_t clockTicks = 0;
  bool gameWon = false;
  bool checkLit = false;  // the current row's check button shows its verdict
  PegColour pickedColour = 0;
  std::int16_t carrierColumn = 0;
  std::int16_t elapsedMinutes = 0;
  std::int16_t elapsedSeconds = 0;
  SecretCode secretCode;
  // The game's one generator: the code is drawn from it, and the burst borrows
  // it (reseeding it from the clock) rather than keep a second one below.
  Random random;
  std::vector<RowScore> rowScores;  // the day's code only: every scored row, for the result's squares
};

// The board's two poll loops, as a watcher sees them stand idle.
enum class IdleLoop { Input, Carrier };

struct Game {
  explicit Game(Machine& m) : machine(m), canvas(m.canvas) {}
  Machine& machine;
  Canvas& canvas;
  GameState state;  // the flow of the game
  Mouse mouse;
  Sound sound;
  Pictures pictures;
  BoardLayout layout;
  MoveInFlight move;  // the peg move under way, if any
  CycleSets cycling;
  ScoreTable scoreTable;
  CycleRun boardCycle{.sets = 2};  // the score board's and its prompt's
  // Told just before each idle pass of a board loop; empty in play (the test
  // harness follows the game with it).
  std::function<void(IdleLoop)> onLoopIdle;
};

}  // namespace zwirbelix
