#pragma once
// The score file, the ranking of a finished game, the name entry and the score board.
#include <string>

#include "mouse/mouse.h"
#include "platform/machine.h"
#include "presentation/data_tables.h"
#include "presentation/title_screen.h"
#include "scores/score_table.h"
#include "sound/clip_player.h"

namespace zwirbelix {

inline constexpr const char* kScoreFileName = "quorz.dat";

std::string numberText(int n);
std::string normalizeTimeText(std::string time);
void loadScoreTable(Machine& m, ScoreTable& table);
void saveScoreTable(Machine& m, ScoreTable& table);

// What the ranking needs to know of a game that has ended.
struct FinishedGame {
  int minutes = 0, seconds = 0;
  bool won = false;
  int currentRow = 0;  // 8 after the seventh wrong row
};
void rankFinishedGame(Machine& m, Mouse& mouse, Sound& sound, ScoreTable& table, const FinishedGame& game);
std::string enterPlayerName(Machine& m, Mouse& mouse, Sound& sound);

// The board cycles sets 1 and 2; the prompt goes on with the board's run.
void showScoreBoard(Machine& m, Mouse& mouse, CycleSets& cycling, CycleRun& run, const ScoreTable& table);
enum class PlayAgain { Yes, No };
PlayAgain askPlayAgain(Machine& m, Sound& sound, CycleSets& cycling, CycleRun& run);
[[noreturn]] void showFarewell(Machine& m);  // ends the program

}  // namespace zwirbelix
