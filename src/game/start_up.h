#pragma once
// The program's spine: the start-up of a run, the main sequence that every
// ending unwinds to, and the fresh start after "Y".
#include <functional>

#include "game/game.h"
#include "platform/machine.h"

namespace zwirbelix {

// "Y" at the prompt: the main sequence starts the program over with a fresh state.
struct Restart {};

// Lets a watcher (the test harness) follow the program: told of every fresh
// Game, before its start-up.
struct RunWatch {
  std::function<void(Game&)> gameCreated;
  // A game has ended and its ending begins: the table is still as it was before.
  std::function<void(const Game&)> gameEnding;
  // Its ending is over (the time shown, the game ranked), however it was left.
  std::function<void(const Game&)> gameFinished;
};

// The whole program on a machine: every run from start-up to the end.
// Returns the exit status.
int runProgram(Machine& machine, const RunWatch& watch = {});
void startUp(Game& g);
[[noreturn]] void restart(Game& g);

}  // namespace zwirbelix
