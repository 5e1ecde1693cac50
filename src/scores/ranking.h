#pragma once
// Placing a finished game in the score table.
#include <functional>
#include <string>

#include "mouse/mouse.h"
#include "platform/files/file_calls.h"
#include "platform/machine.h"
#include "scores/score_table.h"
#include "sound/clip_player.h"

namespace zwirbelix {

// What the ranking needs to know of a game that has ended.
struct FinishedGame {
  int minutes = 0, seconds = 0;
  bool won = false;
  int currentRow = 0;  // 8 after the seventh wrong row
};

// How the ranking asks for the player's name; the letter picker in the game.
using NameEntry = std::function<std::string()>;
// A game pushed out of the ten best by better ones saved while its name was
// entered is said in one line, as kPushedOutLine.
void rankFinishedGame(Machine& m, Sound& sound, ScoreTable& table, const FinishedGame& game, const NameEntry& enterName,
                      FileCalls& calls);
void rankFinishedGame(Machine& m, Sound& sound, ScoreTable& table, const FinishedGame& game,
                      const NameEntry& enterName);
void rankFinishedGame(Machine& m, Mouse& mouse, Sound& sound, ScoreTable& table, const FinishedGame& game);

inline constexpr const char* kPushedOutLine =
    "your game is no longer among the ten best: ten better games were saved meanwhile";

// The place (1 to 10) the game earns, 0 for none.
int rankingPlace(const ScoreTable& table, const std::string& time, bool gameWon, int currentRow);

}  // namespace zwirbelix
