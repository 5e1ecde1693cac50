#pragma once
// How a game ends: the clock stopped, the time shown, the code revealed, the
// ranking and the score board.
#include <string>

#include "game/game.h"

namespace zwirbelix {

// How a game ended; thrown from deep inside the flow (the steps that "do not
// return") and caught by the main sequence, which runs the ending.
enum class Ending { Won, LostAllRows, GaveUpDoor, GaveUpEsc, TimeOver };
struct GameOver {
  Ending how;
};

void wonEnding(Game& g);
void endGame(Game& g);
void showElapsedTime(Game& g);
// The time box's text: minutes as "## : ", then seconds as "##".
std::string elapsedTimeText(int minutes, int seconds);
void revealSolution(Game& g);
// The prompt after the score board, and what its answer leads to: "Y" starts
// the program over, "N" the farewell.
[[noreturn]] void playAgainOrFarewell(Game& g);

}  // namespace zwirbelix
