#pragma once
// The score file, the ranking of a finished game, the name entry and the score board.
#include <string>

#include "game/game.h"

namespace zwirbelix {

inline constexpr const char* kScoreFileName = "quorz.dat";

std::string numberText(int n);
std::string normalizeTimeText(std::string time);
void loadScoreTable(Game& g);
void saveScoreTable(Game& g);

void rankFinishedGame(Game& g);
std::string enterPlayerName(Game& g);

void showScoreBoard(Game& g);
void cyclePaletteStep(Game& g);
void askPlayAgain(Game& g);  // ends in restart or in showFarewell
void showFarewell(Game& g);  // ends the program

}  // namespace zwirbelix
