/*
 * Runs the whole program on a headless host built from a recording and collects one outcome for
 * each finished game through two callbacks. The ending callback copies the score table and the
 * finished callback ranks the game against that copy, so it relies on the ending having come
 * first. Both write to locals of verifyReplay, which outlive the run.
 */
#include "replay_verify.h"

#include <cstdio>

#include "game/game.h"
#include "game/start_up.h"
#include "host/headless/headless_replay.h"
#include "platform/unwind.h"
#include "scores/ranking.h"
#include "scores/score_record.h"

namespace zwirbelix {

ReplayOutcome verifyReplay(const Replay& replay, const std::string& dataFolder, const ReplayStep& prepare,
                           const ReplayStep& finish) {
  const std::unique_ptr<HeadlessHost> host = replayHost(replay);
  Machine machine(*host);
  machine.logClips = false;
  machine.dataFolder = dataFolder;
  machine.gameOptions.dailyDate = replay.daily;
  if (prepare) prepare(*host, machine);
  ReplayOutcome outcome;
  ScoreTable before;
  RunWatch watch;
  watch.gameEnding = [&](const Game& g) { before = g.scoreTable; };
  watch.gameFinished = [&](const Game& g) {
    const GameState& s = g.state;
    GameOutcome game;
    game.won = s.gameWon;
    // currentRow has already moved past the last wrong row: 8 without a win gives 7 rows, while a
    // win in row 4 counts 4.
    game.rows = s.gameWon ? s.currentRow : s.currentRow - 1;
    game.minutes = s.elapsedMinutes;
    game.seconds = s.elapsedSeconds;
    // An unwon game that stopped at another row keeps place 0.
    if (s.gameWon || s.currentRow == 8)
      game.place = rankingPlace(before, gameTimeText(s.elapsedMinutes, s.elapsedSeconds), s.gameWon, s.currentRow);
    outcome.games.push_back(game);
  };
  outcome.status = runProgram(machine, watch);
  outcome.cutShort = outcome.status == 124;
  if (finish) finish(*host, machine);
  return outcome;
}

std::string outcomeText(const GameOutcome& game) {
  char text[96];
  // The temporary place string lives until the whole call has ended, so its c_str() stays valid.
  std::snprintf(text, sizeof text, "%s in %d row%s, %d:%02d, %s", game.won ? "won" : "not won", game.rows,
                game.rows == 1 ? "" : "s", game.minutes, game.seconds,
                game.place == 0 ? "no place in the ten best" : ("place " + std::to_string(game.place)).c_str());
  return text;
}

}  // namespace zwirbelix
