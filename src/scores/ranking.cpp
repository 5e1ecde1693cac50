#include "scores/ranking.h"

#include <algorithm>
#include <cstdio>

#include "platform/clock.h"
#include "scores/score_file.h"
#include "scores/scores.h"
#include "sound/sound.h"

namespace zwirbelix {

namespace {

constexpr int kLostRow = 8;  // currentRow after the seventh wrong row
constexpr int kNotPlacedPauseSeconds = 1;
constexpr const char* kNotPlacedClip = "leiderzu.wav";

}  // namespace

std::string gameTimeText(int minutes, int seconds) {
  if (minutes < 10) return normalizeTimeText(numberText(minutes) + numberText(seconds));
  char text[8];
  std::snprintf(text, sizeof text, "%02d %02d", std::min(minutes, 99), std::clamp(seconds, 0, 59));
  return text;
}

int rankingPlace(const ScoreTable& table, const std::string& time, int gameWon, int currentRow) {
  const bool lost = currentRow == kLostRow && gameWon == 0;
  const bool won = currentRow <= kLostRow && gameWon == 1;
  for (std::size_t k = 1; k <= ScoreTable::size(); ++k) {
    const ScoreEntry& e = table(k);
    const int outcome = numericValue(e.outcome);
    // Equal times go above: the most recent game ranks first among them.
    if (lost && outcome == 0 && e.time >= time) return static_cast<int>(k);
    if (won && (e.time >= time || outcome < 1)) return static_cast<int>(k);
  }
  return 0;
}

void rankFinishedGame(Game& g, const NameEntry& enterName) {
  GameState& s = g.state;
  const std::string time = gameTimeText(s.elapsedMinutes, s.elapsedSeconds);
  const int place = rankingPlace(s.scoreTable, time, s.gameWon, s.currentRow);
  if (place == 0) {
    sleepSeconds(g.machine, kNotPlacedPauseSeconds);
    playClip(g.machine, g.sound, kNotPlacedClip);
    return;
  }
  const auto k = static_cast<std::size_t>(place);
  for (std::size_t j = ScoreTable::size(); j > k; --j) s.scoreTable(j) = s.scoreTable(j - 1);
  std::string name = enterName(g);
  const bool won = s.gameWon == 1;
  s.scoreTable(k) = ScoreEntry{
      .name = std::move(name),
      .date = todayDate(g.machine),
      .time = time,
      .attempts = numberText(won ? s.currentRow : s.currentRow - 1),
      .outcome = won ? "1" : numberText(0),
  };
  saveScoreTable(g);
}

void rankFinishedGame(Game& g) { rankFinishedGame(g, enterPlayerName); }

}  // namespace zwirbelix
