#pragma once
// Placing a finished game in the score table.
#include <functional>
#include <string>

#include "platform/machine.h"
#include "scores/score_table.h"
#include "scores/scores.h"
#include "sound/clip_player.h"

namespace zwirbelix {

// How the ranking asks for the player's name; the letter picker in the game.
using NameEntry = std::function<std::string()>;
void rankFinishedGame(Machine& m, Sound& sound, ScoreTable& table, const FinishedGame& game,
                      const NameEntry& enterName);

// The time text of a game: " m ss" under ten minutes, "mm ss" from ten on, so
// that character order stays the order of time.
std::string gameTimeText(int minutes, int seconds);
// The place (1 to 10) the game earns, 0 for none.
int rankingPlace(const ScoreTable& table, const std::string& time, bool gameWon, int currentRow);

}  // namespace zwirbelix
