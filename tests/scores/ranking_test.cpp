#include "scores/ranking.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/unwind.h"
#include "scores/score_records.h"
#include "support/child_process.h"

namespace zwirbelix::test {
namespace {

// Table places count from 1 and the vector from 0, hence the k - 1. Places after the given entries
// get rest.
ScoreTable tableOf(const std::vector<ScoreEntry>& entries, const ScoreEntry& rest) {
  ScoreTable table;
  for (std::size_t k = 1; k <= 10; ++k) table(k) = k <= entries.size() ? entries[k - 1] : rest;
  return table;
}

const ScoreEntry kDefault = entry("QUA-PIX", " 9 50", "7", "0");

ScoreEntry won(const std::string& name, const std::string& time) { return entry(name, time, " 4", "1"); }
ScoreEntry lost(const std::string& name, const std::string& time) { return entry(name, time, " 7", " 0"); }

ScoreTable defaults() { return tableOf({}, kDefault); }
ScoreTable threeWon() { return tableOf({won("ONE", " 1 00"), won("TWO", " 2 00"), won("THREE", " 3 15")}, kDefault); }
ScoreTable slowWonThenLost() { return tableOf({won("SLOW", " 9 00"), lost("LOST", " 5 00")}, kDefault); }
// The times run from 0:30 for W1 to 9:30 for W10, so a won game of 9:29 just gets in and one of
// 9:31 does not.
ScoreTable tenWon() {
  std::vector<ScoreEntry> entries;
  for (int k = 1; k <= 10; ++k) entries.push_back(won("W" + std::to_string(k), " " + std::to_string(k - 1) + " 30"));
  return tableOf(entries, kDefault);
}
// As a 200-byte file of eight won games leaves it: then zero bytes and empty texts.
ScoreTable eightRecords() {
  ScoreTable table = tenWon();
  const std::string zeros(10, '\0');
  // Entry 9 has fields of full width made of zero bytes, entry 10 has fields without any length.
  // Neither has the outcome "1", so a won game goes above both.
  table(9) = ScoreEntry{zeros.substr(0, 7), zeros, normalizeTimeText(zeros.substr(0, 5)), zeros.substr(0, 2),
                        zeros.substr(0, 1)};
  table(10) = ScoreEntry{"", "", " ", "", ""};
  return table;
}
// Entry 2 has the given outcome and a time shorter than any game.
ScoreTable secondWithOutcome(const std::string& outcome) {
  // A won game of 9:00 tells the readings apart: it gets place 2 if SECOND counts as lost, and
  // place 3, above the defaults, if SECOND counts as won.
  return tableOf({won("FIRST", " 0 01"), entry("SECOND", " 0 02", " 3", outcome)}, kDefault);
}

struct Finished {
  int gameWon;
  int currentRow;
  int minutes;
  int seconds;
};
constexpr Finished wonIn(int row, int minutes, int seconds) { return {1, row, minutes, seconds}; }
// A lost game stands at row 8, one past the seven attempts. A game at row 5 that is not won has
// neither ending.
constexpr Finished lostIn(int minutes, int seconds) { return {0, 8, minutes, seconds}; }

struct Case {
  const char* what;
  std::function<ScoreTable()> table;
  Finished game;
  int place;  // 0: not placed
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class Ranking : public ::testing::TestWithParam<Case> {
 protected:
  ScratchDirectory dir;
  ScoreGame play;
};

TEST_P(Ranking, PlacesTheGameOrLeavesTableAndFileAlone) {
  const Case& c = GetParam();
  const ScoreTable before = c.table();
  play.table() = before;
  std::string file;
  for (const ScoreEntry& e : before.items) file += scoreRecord(e);
  // File and table start out equal, because saving ranks the game into the table found in the
  // file. The "tail" after the ten records shows that bytes behind them are kept.
  writeFile(kScoreFileName, file + "tail");

  const FinishedGame game{.minutes = c.game.minutes,
                          .seconds = c.game.seconds,
                          .won = c.game.gameWon == 1,
                          .currentRow = c.game.currentRow};
  int asked = 0;
  const auto start = play.host.nowMicros();
  rankFinishedGame(play.machine, play.game.sound, play.table(), game, [&] {
    ++asked;
    // Place 10 has no place below it that could take the old entry.
    if (c.place < 10) {
      EXPECT_EQ(play.table()(static_cast<std::size_t>(c.place) + 1), before(static_cast<std::size_t>(c.place)))
          << "room is made before the name is asked";
    }
    return std::string("PLAYER");
  });

  if (c.place == 0) {
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(play.table(), before);
    EXPECT_EQ(readFile(kScoreFileName), file + "tail") << "the file stays as it was, byte for byte";
    ASSERT_EQ(play.clips(), std::vector<std::string>{"leiderzu.wav"});
    // The clip starts only when the pause is over, so its start time gives the length of the
    // pause.
    const auto pause = play.machine.clipLog[0].startMicros - start;
    EXPECT_TRUE(pause >= 930'000 && pause <= 1'000'000) << "a pause of a second first: " << pause;
    return;
  }
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(play.clips(), std::vector<std::string>{});
  const auto k = static_cast<std::size_t>(c.place);
  ScoreTable expected = before;
  // Copies from before, so nothing is overwritten too early: for place 3 the old entry 3 goes to
  // 4, and so on, and the old entry 10 is gone.
  for (std::size_t j = 10; j > k; --j) expected(j) = before(j - 1);
  const bool isWon = c.game.gameWon == 1;
  expected(k) = ScoreEntry{"PLAYER", kToday, gameTimeText(c.game.minutes, c.game.seconds),
                           isWon ? numberText(c.game.currentRow) : " 7", isWon ? "1" : " 0"};
  // The table comes back with normalised times, moved entries included, so the expected one is put
  // into that form before it is compared and turned into records.
  for (auto& e : expected.items) e.time = normalizeTimeText(e.time);
  EXPECT_EQ(play.table(), expected);
  std::string saved;
  for (const ScoreEntry& e : expected.items) saved += scoreRecord(e);
  EXPECT_EQ(readFile(kScoreFileName), saved + "tail");
}

// Won entries stand above lost ones whatever their times, and a game goes above an entry of its
// own kind with an equal time. With SLOW won in 9:00 and LOST lost in 5:00, a lost game of 1:00
// still gets only place 2. Against defaults of 9:50, a lost game of 9:50 takes place 1 and one of
// 9:51 takes none.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ranking,
    ::testing::Values(Case{"won game tops ten defaults however slow", defaults, wonIn(7, 9, 59), 1},
                      Case{"won game tops ten defaults", defaults, wonIn(1, 0, 12), 1},
                      Case{"lost game of the default time goes above", defaults, lostIn(9, 50), 1},
                      Case{"lost game one second slower than the defaults", defaults, lostIn(9, 51), 0},
                      Case{"lost game never moves a won one", threeWon, lostIn(0, 5), 4},
                      Case{"lost game never moves a slower won one", slowWonThenLost, lostIn(1, 0), 2},
                      Case{"lost game of an equal lost time goes above it", slowWonThenLost, lostIn(5, 0), 2},
                      Case{"no lost game among ten won", tenWon, lostIn(0, 1), 0},
                      Case{"equal time of a won entry goes above it", threeWon, wonIn(3, 3, 15), 3},
                      Case{"3:07 before 3:15", threeWon, wonIn(2, 3, 7), 3},
                      Case{"slower than ten won", tenWon, wonIn(5, 9, 31), 0},
                      Case{"place 10 replaces entry 10 only", tenWon, wonIn(5, 9, 29), 10},
                      Case{"ten minutes sorts after nine", tenWon, wonIn(6, 10, 5), 0},
                      Case{"ten minutes still tops defaults", defaults, wonIn(6, 10, 25), 1},
                      Case{"a lost game of ten minutes is not placed", defaults, lostIn(10, 0), 0},
                      Case{"empty entries take won games", eightRecords, wonIn(4, 9, 55), 9},
                      Case{"empty entries never take lost games", eightRecords, lostIn(9, 55), 0},
                      Case{"outcome 0 counts as lost", [] { return secondWithOutcome("0"); }, wonIn(3, 9, 0), 2},
                      Case{"outcome space counts as lost", [] { return secondWithOutcome(" "); }, wonIn(3, 9, 0), 2},
                      Case{"empty outcome counts as lost", [] { return secondWithOutcome(""); }, wonIn(3, 9, 0), 2},
                      Case{"outcome 1 counts as won", [] { return secondWithOutcome("1"); }, wonIn(3, 9, 0), 3},
                      Case{"a game with neither ending is not ranked", defaults, Finished{0, 5, 1, 0}, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Minutes are padded with a space and seconds with a zero, which makes the order of the texts the
// order of the times: " 9 50" sorts before "10 05", as a space comes before a digit. From 100
// minutes on the minutes stay at 99 and the seconds are kept.
TEST(GameTimeText, KeepsTheFiveCharacterOrder) {
  const std::vector<std::tuple<int, int, std::string>> cases{
      {0, 0, " 0 00"},  {3, 7, " 3 07"},   {9, 5, " 9 05"},   {9, 50, " 9 50"},
      {10, 5, "10 05"}, {10, 25, "10 25"}, {100, 5, "99 05"}, {250, 30, "99 30"},  // the field holds two digits
  };
  for (const auto& [m, s, text] : cases) EXPECT_EQ(gameTimeText(m, s), text) << m << ':' << s;
}

// Eight games read the table at their start, are won at the same moment and
// save at once in one folder: each save ranks its game into the table as the
// others left it, so all eight keep their places, in the order of their times.
TEST(SharedTable, EightGamesSavingAtOnceAllKeepTheirPlaces) {
  // Must stay below 10: the names and seconds built below have room for one digit, as in "GAME8"
  // with two spaces for the seven characters of a name.
  constexpr int kGames = 8;
  ScratchDirectory dir;
  // Each child writes one byte to ready once its table is loaded. Nothing is ever written to go:
  // its readers wake at end of file, when the parent closes the last write end, and so all start
  // together. That works only because each child closes its own copy of go[1] first.
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> games;
  for (int i = 0; i < kGames; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      // Made after the fork, so that each process has a host and a table of its own.
      ScoreGame run;
      loadScoreTable(run.machine, run.table());
      char byte = 'r';
      ::write(ready[1], &byte, 1);
      ::read(go[0], &byte, 1);  // returns when the last game is ready
      // A slower game of each: 1:00, 1:01, ... so that their order is known.
      const FinishedGame game{.minutes = 1, .seconds = i, .won = true, .currentRow = 3};
      // A child must not run on into the test runner, so it leaves through _exit on either path.
      // Its exit status is how the parent learns of an exception.
      try {
        rankFinishedGame(run.machine, run.game.sound, run.table(), game,
                         [i] { return "GAME" + std::to_string(i + 1); });
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    games.push_back(pid);
  }
  ::close(ready[1]);
  ::close(go[0]);
  // After eight bytes every game holds the old table in memory, and none has been allowed to save
  // yet.
  for (int i = 0; i < kGames; ++i) {
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  }
  ::close(go[1]);
  ::close(ready[0]);
  // The file may be read only when all the games have ended.
  for (const pid_t pid : games) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::string expected;
  for (int i = 0; i < kGames; ++i) {
    expected += record("GAME" + std::to_string(i + 1) + "  ", kToday, " 1 0" + std::to_string(i), " 3", "1");
  }
  // Won games stand above the defaults, of which two remain.
  expected += repeat(defaultRecord(), 10 - kGames);
  const std::string saved = readFile(kScoreFileName);
  int kept = 0;
  // This count is only printed; it tells lost entries from wrongly ordered ones when the
  // comparison fails.
  for (int i = 0; i < kGames; ++i) kept += saved.find("GAME" + std::to_string(i + 1)) != std::string::npos;
  std::printf("games saved at once: %d, entries kept: %d\n", kGames, kept);
  EXPECT_EQ(saved, expected);
  // Nothing but the score file may be left in the folder after the saves.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{kScoreFileName});
}

// A file system that takes no lock (ENOLCK: some network file systems).
struct NoLocking : FileCalls {
  int flock(int, int) override {
    errno = ENOLCK;
    return -1;
  }
};

FinishedGame wonAt(int minutes, int seconds) {
  return FinishedGame{.minutes = minutes, .seconds = seconds, .won = true, .currentRow = 3};
}

std::string namesIn(const std::string& saved) {
  std::string names;
  for (std::size_t at = 0; at + kScoreRecordBytes <= saved.size(); at += kScoreRecordBytes) {
    names += saved.substr(at, 7) + "|";
  }
  return names;
}

// Games that all read the table at their start and then save one after
// another where no lock can be had: each still ranks into the table as the
// others left it, not into the one it read at its start.
TEST(SharedTable, WithoutLockingGamesSavedOneAfterAnotherAllKeepTheirPlaces) {
  constexpr int kGames = 8;
  ScratchDirectory dir;
  std::vector<std::unique_ptr<ScoreGame>> games;
  for (int i = 0; i < kGames; ++i) {
    games.push_back(std::make_unique<ScoreGame>());
    loadScoreTable(games.back()->machine, games.back()->table());
  }
  NoLocking calls;
  for (int i = 0; i < kGames; ++i) {
    ScoreGame& run = *games[static_cast<std::size_t>(i)];
    rankFinishedGame(
        run.machine, run.game.sound, run.table(), wonAt(1, i), [i] { return "GAME" + std::to_string(i + 1); }, calls);
  }
  std::string expected;
  for (int i = 0; i < kGames; ++i) {
    expected += record("GAME" + std::to_string(i + 1) + "  ", kToday, " 1 0" + std::to_string(i), " 3", "1");
  }
  expected += repeat(defaultRecord(), 10 - kGames);
  EXPECT_EQ(namesIn(readFile(kScoreFileName)), namesIn(expected));
  EXPECT_EQ(readFile(kScoreFileName), expected);
}

// Another program holding the table's lock (a player's `flock -s quorz.dat
// sleep 600`, a backup tool, a stuck game) delays the save a few seconds at
// most: then the game is saved without it, ranked into the table as it is,
// and the player is told in one line.
TEST(SharedTable, ALockHeldElsewhereDelaysTheSaveAFewSecondsAtMost) {
  for (const int mode : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(mode == LOCK_SH ? "shared" : "exclusive");
    ScratchDirectory dir;
    ScoreGame run;
    loadScoreTable(run.machine, run.table());
    ScoreGame other;  // saved meanwhile, before the lock was taken
    loadScoreTable(other.machine, other.table());
    rankFinishedGame(other.machine, other.game.sound, other.table(), wonAt(2, 0), [] { return "OTHER"; });
    const int held = ::open(kScoreFileName, O_RDONLY);
    ASSERT_EQ(::flock(held, mode), 0);
    const auto start = std::chrono::steady_clock::now();
    const ChildResult child = runInChild(
        [&] {
          rankFinishedGame(run.machine, run.game.sound, run.table(), wonAt(1, 0), [] { return "MINE"; });
          for (const std::string& line : run.host.told()) std::fprintf(stderr, "told: %s\n", line.c_str());
        },
        60);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("lock held elsewhere (%s): saved %.2f s after the name was confirmed\n",
                mode == LOCK_SH ? "shared" : "exclusive", seconds);
    ::close(held);
    EXPECT_FALSE(child.overTime) << "it waited for the lock";
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("told: quorz.dat is locked by another program: saved without waiting longer\n"),
              std::string::npos)
        << child.output;
    EXPECT_EQ(namesIn(readFile(kScoreFileName)).substr(0, 16), "MINE   |OTHER  |");
  }
}

// Closing the window (or SIGTERM, which the window's library turns into the
// same) while the save waits for a lock ends the wait: the game is saved and
// the program ends at once.
TEST(SharedTable, ClosingTheWindowDuringTheLockWaitSavesAndEnds) {
  ScratchDirectory dir;
  ScoreGame run;
  loadScoreTable(run.machine, run.table());
  const int held = ::open(kScoreFileName, O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::uint64_t closedAt = run.host.hostMicros() + 200'000;
  run.host.at(closedAt, [](Machine& m) { m.quitRequested = true; });
  const ChildResult child = runInChild(
      [&] {
        try {
          rankFinishedGame(run.machine, run.game.sound, run.table(), wonAt(1, 0), [] { return "MINE"; });
        } catch (const ProgramExit& exit) {
          std::fprintf(stderr, "ended %d at %llu\n", exit.status,
                       static_cast<unsigned long long>(run.host.hostMicros()));
          ::_exit(exit.status);
        }
        ::_exit(9);  // the program went on
      },
      60);
  ::close(held);
  ASSERT_FALSE(child.overTime);
  EXPECT_EQ(child.status, 0) << child.output;
  unsigned long long endedAt = 0;
  ASSERT_EQ(std::sscanf(child.output.substr(child.output.find("ended")).c_str(), "ended 0 at %llu", &endedAt), 1)
      << child.output;
  // The next look after the close ends it, where the whole wait would take many seconds.
  EXPECT_LT(endedAt, closedAt + 200'000) << child.output;
  EXPECT_EQ(namesIn(readFile(kScoreFileName)).substr(0, 8), "MINE   |");
}

// A game placed at its name entry but pushed out by ten better games saved
// meanwhile is not dropped without a word.
TEST(SharedTable, AGamePushedOutWhileItsNameWasEnteredIsSaid) {
  ScratchDirectory dir;
  ScoreGame late;
  loadScoreTable(late.machine, late.table());
  rankFinishedGame(late.machine, late.game.sound, late.table(), wonAt(5, 0), [] {
    for (int i = 0; i < 10; ++i) {
      ScoreGame better;
      loadScoreTable(better.machine, better.table());
      rankFinishedGame(better.machine, better.game.sound, better.table(), wonAt(1, i),
                       [i] { return "FAST" + std::to_string(i); });
      EXPECT_TRUE(better.host.told().empty());
    }
    return std::string("LATE");
  });
  EXPECT_EQ(readFile(kScoreFileName).find("LATE"), std::string::npos);
  EXPECT_EQ(late.host.told(), std::vector<std::string>{kPushedOutLine});
  EXPECT_EQ(late.table()(10).name, "FAST9  ");  // the board shows the table as saved
}

}  // namespace
}  // namespace zwirbelix::test
