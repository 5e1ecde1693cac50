#pragma once
// The score board, the question whether to play again and the farewell.
#include "mouse/mouse.h"
#include "platform/machine.h"
#include "presentation/data_tables.h"
#include "presentation/title_screen.h"
#include "scores/score_table.h"
#include "sound/clip_player.h"

namespace zwirbelix {

// The board cycles sets 1 and 2; the prompt goes on with the board's run.
void showScoreBoard(Machine& m, Mouse& mouse, CycleSets& cycling, CycleRun& run, const ScoreTable& table);
enum class PlayAgain { Yes, No };
PlayAgain askPlayAgain(Machine& m, Sound& sound, CycleSets& cycling, CycleRun& run);
[[noreturn]] void showFarewell(Machine& m);  // ends the program

}  // namespace zwirbelix
