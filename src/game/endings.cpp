// How a game ends: the clock stopped, the time shown, the code revealed, the
// ranking and the score board.
#include "game/endings.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/daily.h"
#include "game/start_up.h"
#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/periodic_event.h"
#include "presentation/board_layout.h"
#include "presentation/colours.h"
#include "scores/ranking.h"
#include "scores/score_board.h"
#include "sound/clip_player.h"

namespace zwirbelix {

namespace {

constexpr int kTimeRow = 13, kTimeColumn = 58;
constexpr int kBlinks = 5;
constexpr double kBlinkPauseSeconds = 0.3;
constexpr int kGivenUpPauseSeconds = 6;

// Drawn with XOR, so a second call at the same place removes the pegs again; revealSolution blinks
// the code this way.
void putCode(Game& g) {
  for (int i = 1; i <= 4; ++i) {
    const Hole& hole = g.layout.board(7, i);
    g.canvas.xorBlit(hole.x, hole.y - kLiftAboveTopRow, g.pictures.pegImages(g.state.secretCode(i)));
  }
}

FinishedGame finishedGame(const GameState& s) {
  return {.minutes = s.elapsedMinutes, .seconds = s.elapsedSeconds, .won = s.gameWon, .currentRow = s.currentRow};
}

// The day's games keep a record of their own: the ten best stay the free games'.
void rank(Game& g) {
  // finishDailyGame relies on this test, as it dereferences the date.
  if (g.machine.gameOptions.dailyDate) {
    finishDailyGame(g);
    return;
  }
  rankFinishedGame(g.machine, g.mouse, g.sound, g.scoreTable, finishedGame(g.state));
}

// Does not return because playAgainOrFarewell either restarts or says farewell.
[[noreturn]] void toScoreBoard(Game& g) {
  showScoreBoard(g.machine, g.mouse, g.cycling, g.boardCycle, g.scoreTable);
  playAgainOrFarewell(g);
}

}  // namespace

// Both numbers are padded with spaces, not zeros, to keep the text's width steady.
std::string elapsedTimeText(int minutes, int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%2d : %2d", minutes, seconds);
  return text;
}

// Also stores the elapsed minutes and seconds that ranking and the daily result read, so it has to
// run before rank.
void showElapsedTime(Game& g) {
  GameState& s = g.state;
  // Whole seconds, rounded down: 151.8 becomes 151, shown as 2 minutes and 31 seconds.
  const auto totalSeconds =
      static_cast<std::int16_t>(std::floor(secondsBetween(s.gameStartSeconds, clockSeconds(g.machine))));
  s.elapsedMinutes = static_cast<std::int16_t>(totalSeconds / 60);
  s.elapsedSeconds = static_cast<std::int16_t>(totalSeconds % 60);
  const PointerHidden hidden(g.machine, g.mouse);
  // Clears the time bar first, because the text is printed in its place.
  g.canvas.fillBox(kTimeBarLeft, kTimeBarTop, kTimeBarRight, kTimeBarBottom, kBlack);
  g.canvas.printAt(kTimeRow, kTimeColumn, elapsedTimeText(s.elapsedMinutes, s.elapsedSeconds));
}

void revealSolution(Game& g) {
  for (int blink = 0; blink < kBlinks; ++blink) {
    putCode(g);
    waitSeconds(g.machine, kBlinkPauseSeconds);
    putCode(g);
    waitSeconds(g.machine, kBlinkPauseSeconds);
  }
  // The ten calls above cancel out in pairs; this eleventh leaves the code visible.
  putCode(g);
}

void playAgainOrFarewell(Game& g) {
  if (askPlayAgain(g.machine, g.sound, g.cycling, g.boardCycle) == PlayAgain::Yes) restart(g);
  showFarewell(g.machine);
}

// The clock event goes off first, since a later tick would draw over the printed time and could
// throw TimeOver in the middle of the ending.
void wonEnding(Game& g) {
  periodicEventOff(g.machine);
  showElapsedTime(g);
  // Must be set before rank, which passes it on to the score table or the daily record.
  g.state.gameWon = true;
  rank(g);
  toScoreBoard(g);
}

// The ending for games that were not won; gameWon is left as it is.
void endGame(Game& g) {
  periodicEventOff(g.machine);
  showElapsedTime(g);
  playClip(g.machine, g.sound, kSolutionClip);
  revealSolution(g);
  // Row 8 means that all seven rows were played and failed, which still counts as a finished game.
  // Giving up or running out of time on an earlier row is not ranked, and a pause leaves the code
  // on view before the score board.
  if (g.state.currentRow == 8) {
    rank(g);
  } else {
    sleepSeconds(g.machine, kGivenUpPauseSeconds);
  }
  toScoreBoard(g);
}

}  // namespace zwirbelix
