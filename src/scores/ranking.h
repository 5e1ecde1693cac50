#pragma once
// Placing a finished game in the score table.
#include <functional>
#include <string>

#include "game/game.h"

namespace zwirbelix {

// How the ranking asks for the player's name; the letter picker in the game.
using NameEntry = std::function<std::string(Game&)>;
void rankFinishedGame(Game& g, const NameEntry& enterName);

// The time text of a game: " m ss" under ten minutes, "mm ss" from ten on, so
// that character order stays the order of time.
std::string gameTimeText(int minutes, int seconds);
// The place (1 to 10) the game earns, 0 for none.
int rankingPlace(const ScoreTable& table, const std::string& time, int gameWon, int currentRow);

}  // namespace zwirbelix
