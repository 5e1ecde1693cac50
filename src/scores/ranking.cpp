#include "scores/ranking.h"

#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/unwind.h"
#include "scores/name_entry.h"
#include "scores/score_file.h"
#include "scores/score_record.h"
#include "sound/clip_player.h"

namespace zwirbelix {

namespace {

constexpr int kLostRow = 8;  // currentRow after the seventh wrong row
constexpr int kNotPlacedPauseSeconds = 1;
constexpr std::string_view kNotPlacedClip = kTooSlowClip;

// Moves the entries from place down one, the last one dropped.
void makeRoomAt(ScoreTable& table, int place) {
  const auto k = static_cast<std::size_t>(place);
  for (std::size_t j = ScoreTable::size(); j > k; --j) table(j) = table(j - 1);
}

}  // namespace

int rankingPlace(const ScoreTable& table, const std::string& time, bool gameWon, int currentRow) {
  const bool lost = currentRow == kLostRow && !gameWon;
  const bool won = currentRow <= kLostRow && gameWon;
  for (std::size_t k = 1; k <= ScoreTable::size(); ++k) {
    const ScoreEntry& e = table(k);
    const int outcome = numericValue(e.outcome);
    // Equal times go above: the most recent game ranks first among them.
    if (lost && outcome == 0 && e.time >= time) return static_cast<int>(k);
    if (won && (e.time >= time || outcome < 1)) return static_cast<int>(k);
  }
  return 0;
}

void rankFinishedGame(Machine& m, Sound& sound, ScoreTable& table, const FinishedGame& game, const NameEntry& enterName,
                      FileCalls& calls) {
  const std::string time = gameTimeText(game.minutes, game.seconds);
  const int place = rankingPlace(table, time, game.won, game.currentRow);
  if (place == 0) {
    sleepSeconds(m, kNotPlacedPauseSeconds);
    playClip(m, sound, kNotPlacedClip);
    return;
  }
  const ScoreTable before = table;
  makeRoomAt(table, place);
  std::string name = enterName();
  const ScoreEntry made{
      .name = std::move(name),
      .date = todayDate(m),
      .time = time,
      .attempts = numberText(game.won ? game.currentRow : game.currentRow - 1),
      .outcome = game.won ? "1" : numberText(0),
  };
  table(static_cast<std::size_t>(place)) = made;
  // Another game may have saved since this one read the table: the game is
  // ranked again, by the same rule, into the table as the file holds it now.
  bool pushedOut = false;
  saveScoreTable(
      m, table, before,
      [&](ScoreTable& now) {
        const int placeNow = rankingPlace(now, time, game.won, game.currentRow);
        pushedOut = placeNow == 0;  // ten better games were saved meanwhile
        if (pushedOut) return;
        makeRoomAt(now, placeNow);
        now(static_cast<std::size_t>(placeNow)) = made;
      },
      calls);
  // The player typed a name for nothing: never dropped without a word.
  if (pushedOut) m.tell(kPushedOutLine);
  // The window was closed during the name entry: the game is saved, now the program ends.
  if (m.quitRequested) throw ProgramExit{0};
}

void rankFinishedGame(Machine& m, Sound& sound, ScoreTable& table, const FinishedGame& game,
                      const NameEntry& enterName) {
  FileCalls calls;
  rankFinishedGame(m, sound, table, game, enterName, calls);
}

void rankFinishedGame(Machine& m, Mouse& mouse, Sound& sound, ScoreTable& table, const FinishedGame& game) {
  rankFinishedGame(m, sound, table, game, [&] { return enterPlayerName(m, mouse, sound); });
}

}  // namespace zwirbelix
