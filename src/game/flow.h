#pragma once
// The game flow: start-up and main sequence, rules, board input, endings and
// the clock event.
#include <functional>
#include <string>

#include "game/game.h"

namespace zwirbelix {

// How a game ended; thrown from deep inside the flow (the steps that "do not
// return") and caught by the main sequence, which runs the ending.
enum class Ending { Won, LostAllRows, GaveUpDoor, GaveUpEsc, TimeOver };
struct GameOver {
  Ending how;
};
// "Y" at the prompt: the main sequence starts the program over with a fresh state.
struct Restart {};

// Lets a watcher (the test harness) follow the program: told of every fresh
// Game, before its start-up.
struct RunWatch {
  std::function<void(Game&)> gameCreated;
};

// The whole program on a machine: every run from start-up to the end.
// Returns the exit status.
int runProgram(Machine& machine, const RunWatch& watch = {});
void startUp(Game& g);
[[noreturn]] void restart(Game& g);

// Rules.
void generateSecretCode(Machine& m, GameState& s);
// Four pegs of four different colours.
bool rowIsValid(const BoardLayout& layout, int row);
struct RowScore {
  int colours = 0;
  int places = 0;
};
// Counts the row's colour and place matches and lights that many squares.
RowScore scoreRow(Canvas& canvas, const BoardLayout& layout, const SecretCode& code, int row);
void submitRow(Game& g);

// Board input.
[[noreturn]] void inputLoop(Game& g);  // left only by an ending
void placePeg(Game& g, int colour);

// Endings.
void wonEnding(Game& g);
void endGame(Game& g);
void showElapsedTime(Game& g);
// The time box's text: minutes as "## : ", then seconds as "##".
std::string elapsedTimeText(int minutes, int seconds);
void revealSolution(Game& g);
// The prompt after the score board, and what its answer leads to: "Y" starts
// the program over, "N" the farewell.
[[noreturn]] void playAgainOrFarewell(Game& g);

// Clock event.
void onClockTick(Game& g);

}  // namespace zwirbelix
