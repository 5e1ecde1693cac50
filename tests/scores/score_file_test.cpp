#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <thread>
#include <vector>

#include "platform/unwind.h"
#include "scores/score_records.h"
#include "support/child_process.h"
#include "support/failing_calls.h"
#include "support/kill_loop.h"

namespace zwirbelix::test {
namespace {

namespace fs = std::filesystem;

TEST(NumberText, SpaceThenDigits) {
  const std::vector<std::pair<int, std::string>> cases{{0, " 0"}, {7, " 7"}, {10, " 10"}, {59, " 59"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(numberText(n), text) << n;
}

TEST(NormalizeTimeText, MakesCharacterOrderTheOrderOfTime) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {" 3 7", " 3 07"},                                           // as built from the number texts
      {" 3 7 ", " 3 07"},                                          // as read back from the 5-character field
      {" 9 50", " 9 50"}, {" 0 59", " 0 59"}, {"10 05", "10 05"},  // ten minutes or more keeps its own form
      {"", " "},          {" 3", " 3 "},                           // no fifth character: nothing moves
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalizeTimeText(in), out) << '"' << in << '"';
  EXPECT_LT(normalizeTimeText(" 3 7"), normalizeTimeText(" 3 15"));
  EXPECT_LT(normalizeTimeText(" 9 59"), normalizeTimeText("10 00"));
}

TEST(NumericValue, OutcomesCountAsLostOrWon) {
  const std::vector<std::pair<std::string, int>> cases{
      {"0", 0}, {" ", 0}, {"", 0}, {std::string(1, '\0'), 0}, {"1", 1}, {" 1", 1}, {" 7", 7}, {"7 ", 7}, {"x1", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(numericValue(text), value) << '"' << text << '"';
}

class ScoreFile : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  ScoreGame play;
  const fs::path file = kScoreFileName;
};

TEST_F(ScoreFile, MissingFileIsCreatedWithTenDefaults) {
  loadScoreTable(play.machine, play.table());
  EXPECT_EQ(readFile(file), repeat(defaultRecord(), 10));
  for (const ScoreEntry& e : play.table().items) EXPECT_EQ(e, entry("QUA-PIX", " 9 50", "7", "0"));
}

TEST_F(ScoreFile, ShortFilesAreSeededOrKeptByCompleteRecords) {
  const std::string played = playedFile();
  const std::string zeros(25, '\0');
  struct Case {
    std::size_t size;
    bool seeded;
  };
  for (const Case c : {Case{0, true}, Case{24, true}, Case{199, true}, Case{200, false}, Case{212, false},
                       Case{225, false}, Case{249, false}}) {
    SCOPED_TRACE(c.size);
    const std::string bytes = played.substr(0, c.size);
    writeFile(file, bytes);
    loadScoreTable(play.machine, play.table());
    if (c.seeded) {
      EXPECT_EQ(readFile(file), repeat(defaultRecord(), 10));
      EXPECT_EQ(play.table()(1).name, "QUA-PIX");
      EXPECT_EQ(play.table()(10), play.table()(1));
      continue;
    }
    EXPECT_EQ(readFile(file), bytes) << "a file of eight or nine records is not rewritten";
    for (std::size_t k = 1; k <= 8; ++k) EXPECT_EQ(play.table()(k).name, "PLAYER" + std::to_string(k));
    // The record after the last complete one: the bytes present, then zero bytes.
    const std::size_t partial = c.size / 25 + 1;
    const std::string raw = (played.substr((partial - 1) * 25, c.size % 25) + zeros).substr(0, 25);
    const ScoreEntry& e = play.table()(partial);
    EXPECT_EQ(e.name + e.date, raw.substr(0, 17));
    EXPECT_EQ(e.time, normalizeTimeText(raw.substr(17, 5)));
    EXPECT_EQ(e.attempts + e.outcome, raw.substr(22, 3));
    if (partial == 9) {
      EXPECT_EQ(play.table()(10), (ScoreEntry{"", "", " ", "", ""})) << "entry 10 keeps its empty texts";
    }
  }
}

TEST_F(ScoreFile, TimeOfOneDigitSecondsIsNormalisedOnLoad) {
  std::string bytes = repeat(defaultRecord(), 10);
  bytes.replace(25 * 3 + 17, 5, " 3 7 ");
  writeFile(file, bytes);
  loadScoreTable(play.machine, play.table());
  EXPECT_EQ(play.table()(4).time, " 3 07");
  EXPECT_EQ(readFile(file), bytes) << "loading a complete file writes nothing";
}

TEST_F(ScoreFile, SaveWritesTenRecordsByTheWriteRuleAndKeepsTailAndMode) {
  const std::string tail = "tail bytes that belong to someone else";
  writeFile(file, repeat(defaultRecord(), 10) + tail);
  ASSERT_EQ(::chmod(kScoreFileName, 0664), 0);
  loadScoreTable(play.machine, play.table());
  play.table()(1) = entry("ANNA", " 3 7", numberText(4), "1");
  play.table()(2) = entry("LONGERNAME", " 9 51", numberText(7), numberText(0));
  play.table()(3) = ScoreEntry{};
  saveScoreTable(play.machine, play.table());

  std::string expected = record("ANNA   ", kToday, " 3 07", " 4", "1") + record("LONGERN", kToday, " 9 51", " 7", " ") +
                         std::string(25, ' ') + repeat(defaultRecord(), 7) + tail;
  EXPECT_EQ(readFile(file), expected);
  EXPECT_EQ(play.table()(1).time, " 3 07") << "the table itself holds the normalised time";
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms(0664));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{kScoreFileName}) << "no temporary file stays";
}

// Runs step; the exit status it stopped with (-1: none) and what it wrote to stderr.
std::pair<int, std::string> stopOf(const std::function<void()>& step) {
  int status = -1;
  ::testing::internal::CaptureStderr();
  try {
    step();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  return {status, ::testing::internal::GetCapturedStderr()};
}

const std::regex kOneLine("quorz\\.dat: cannot (open|read|write|close|sync|rename|keep owner and group): [^\n]+\n");

void expectStoppedByOneLine(Game& g, const std::string& output, int status) {
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(std::regex_match(output, kOneLine)) << output;
  // The same line on the screen, at the text position.
  Canvas expected;
  expected.printLine(output.substr(0, output.size() - 1));
  EXPECT_EQ(std::memcmp(g.canvas.pixels(), expected.pixels(), 640 * 16), 0) << "the line is on the screen";
}

TEST_F(ScoreFile, SaveFailingOrKilledAtAnyCallLeavesTheOldFileOrTheNewOne) {
  const std::string old = playedFile() + "tail";
  writeFile(file, old);
  ASSERT_EQ(::chmod(kScoreFileName, 0606), 0);
  const auto change = [](ScoreTable& t) { t(3) = entry("NEW", " 1 2", " 2", "1"); };

  // The new file, from a save that nothing disturbs.
  loadScoreTable(play.machine, play.table());
  change(play.table());
  saveScoreTable(play.machine, play.table());
  const std::string fresh = readFile(file);
  ASSERT_NE(fresh, old);

  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    writeFile(file, old);
    ASSERT_EQ(::chmod(kScoreFileName, 0606), 0);
    ScoreGame run;
    loadScoreTable(run.machine, run.table());
    change(run.table());

    FailingCalls calls;
    calls.failAt = n;
    calls.between = [&] {
      const std::string now = readFile(file);
      EXPECT_TRUE(now == old || now == fresh) << "torn file between two calls";
    };
    const auto [status, output] = stopOf([&] { saveScoreTable(run.machine, run.table(), calls); });
    SCOPED_TRACE("the failing call: " + calls.firedCall);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms(0606));
    if (!calls.fired) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(readFile(file), fresh);
      expectFlushedInOrder(calls.log);
      break;
    }
    // Two failures the save works around: no new file beside the old one
    // (the table goes into the old file) and no lock (it only keeps another
    // game's tidy-up away).
    const bool workedAround =
        (calls.firedCall == "open" && (calls.firedFlags & O_CREAT) && !calls.renamed) || calls.firedCall == "flock";
    if (status == -1) {
      EXPECT_TRUE(calls.firedAfterRename || workedAround) << "a failure reported as success";
      EXPECT_EQ(readFile(file), fresh);
      EXPECT_EQ(output, "");
      // A failure after the rename may only have cost the folder's flush.
      expectFlushedInOrder(calls.log, !calls.firedAfterRename);
    } else {
      EXPECT_EQ(readFile(file), old) << "the old file untouched";
      expectStoppedByOneLine(run.game, output, status);
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kScoreFileName});
  }
}

TEST_F(ScoreFile, LoadErrorsStopWithOneLine) {
  struct Case {
    const char* name;
    bool fileThere;
    const char* call;  // its first call of this name fails
    const char* cause;
  };
  // A readable file: its type, then open and reads. No file: the seeding's new file.
  for (const Case c : {Case{"type", true, "stat", "cannot open: Permission denied"},
                       Case{"open", true, "open", "cannot open: Permission denied"},
                       Case{"read", true, "read", "cannot read: Input/output error"},
                       Case{"seed", false, "open", "cannot write: Permission denied"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (c.fileThere) writeFile(file, playedFile());
    ScoreGame run;
    FailingCalls calls;
    calls.failName = c.call;
    calls.failAt = 1;
    const auto [status, output] = stopOf([&] { loadScoreTable(run.machine, run.table(), calls); });
    EXPECT_EQ(output, std::string("quorz.dat: ") + c.cause + "\n");
    expectStoppedByOneLine(run.game, output, status);
    if (c.fileThere) {
      EXPECT_EQ(readFile(file), playedFile());
    } else {
      EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_LE(dir.entries().size(), 1u);
  }
}

// The game is handed its data folder: the table is read, seeded, locked and
// replaced there, never in the working folder, and a failure still names
// the file as the player knows it.
TEST_F(ScoreFile, LivesInTheMachinesDataFolderAndIsNamedPlainly) {
  const fs::path data = dir.path() / "data";
  fs::create_directory(data);
  const fs::path there = data / kScoreFileName;
  play.machine.dataFolder = data.string();
  loadScoreTable(play.machine, play.table());
  EXPECT_EQ(readFile(there), repeat(defaultRecord(), 10)) << "seeded in the data folder";
  writeFile(there, playedFile());
  loadScoreTable(play.machine, play.table());
  EXPECT_EQ(play.table()(1).name, "PLAYER1");
  const ScoreTable known = play.table();
  play.table()(1).name = "MINE";
  saveScoreTable(play.machine, play.table(), known, [](ScoreTable& now) { now(2).name = "SECOND"; });
  EXPECT_EQ(readFile(there).substr(25, 7), "SECOND ");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"data"}) << "nothing in the working folder";
  EXPECT_EQ(fs::directory_iterator(data)->path().filename(), kScoreFileName) << "no temporary stays";

  ScoreGame run;
  run.machine.dataFolder = data.string();
  FailingCalls calls;
  calls.failName = "open";
  calls.failAt = 1;
  const auto [status, output] = stopOf([&] { loadScoreTable(run.machine, run.table(), calls); });
  EXPECT_EQ(output, "quorz.dat: cannot open: Permission denied\n");
  expectStoppedByOneLine(run.game, output, status);
  EXPECT_EQ(calls.log.front().path, there.string()) << "the file in the data folder is the one looked at";
}

TEST_F(ScoreFile, ClosingTheWindowDuringAnErrorsPauseKeepsStatusOne) {
  fs::create_directory(file);
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed during the pause" : "the pause runs out");
    ScoreGame run;
    if (close) run.host.at(1'000'000, [](Machine& m) { m.quitRequested = true; });
    const auto [status, output] = stopOf([&] { loadScoreTable(run.machine, run.table()); });
    EXPECT_EQ(output, "quorz.dat: cannot open: Not a regular file\n");
    EXPECT_EQ(status, 1);
    EXPECT_LT(run.now(), 5'000'000u * (close ? 1 : 2));
  }
}

// What a save must do with files that are not regular files: say so in one
// line and stop, never wait for a writer, never read from a device.
TEST_F(ScoreFile, AnythingButARegularFileStopsWithOneLineAndNeverWaits) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases{
      {"a folder", [] { fs::create_directory(kScoreFileName); }},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo(kScoreFileName, 0666), 0); }},
      {"a socket",
       [] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strcpy(address.sun_path, kScoreFileName);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
      {"a link to an endless device", [] { fs::create_symlink("/dev/zero", kScoreFileName); }},
      {"a link to an empty device", [] { fs::create_symlink("/dev/null", kScoreFileName); }},
  };
  for (const Case& c : cases) {
    for (const bool atSave : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (atSave ? ", found by the save" : ", found at the start"));
      fs::remove_all(file);
      ScoreGame run;
      if (atSave) {
        loadScoreTable(run.machine, run.table());
        run.table()(1).name = "NEW";
        fs::remove(file);
      }
      c.make();
      const fs::file_status before = fs::symlink_status(file);
      const ChildResult child = runInChild([&] {
        if (atSave) {
          saveScoreTable(run.machine, run.table());
        } else {
          loadScoreTable(run.machine, run.table());
        }
      });
      EXPECT_FALSE(child.overTime) << "it waited";
      EXPECT_EQ(child.status, 1);
      EXPECT_EQ(child.output, "quorz.dat: cannot open: Not a regular file\n");
      EXPECT_EQ(fs::symlink_status(file).type(), before.type()) << "left as it was";
      EXPECT_EQ(dir.entries(), std::vector<std::string>{kScoreFileName});
    }
  }
}

// A folder that takes no new file: a writable score file gets the table
// written into it; a write-protected one stops the start. Run as a
// second user when the tests run as root (root may write anywhere).
TEST_F(ScoreFile, AFolderThatTakesNoNewFile) {
  std::optional<uid_t> user;
  if (::geteuid() == 0) user = unusedUserId();
  const uid_t owner = user.value_or(::geteuid());
  struct Case {
    const char* what;
    std::string bytes;
    mode_t mode;
    bool save;  // a save after the start
    int status;
    std::string output;
    std::string expected;  // the first 25 bytes afterwards
  };
  const std::string played = playedFile() + "tail";
  const std::vector<Case> cases{
      {"a writable file takes the table", played, 0644, true, 0, "", "NEW    "},
      {"a writable short file is seeded", played.substr(0, 120), 0644, false, 0, "", defaultRecord()},
      // Before the game is played, not at the save after it.
      {"a write-protected file stops the start", played, 0444, false, 1, "quorz.dat: cannot open: Permission denied\n",
       played.substr(0, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(".", 0755), 0);
    fs::remove(file);
    writeFile(file, c.bytes);
    ASSERT_EQ(::chown(kScoreFileName, owner, owner), 0);
    ASSERT_EQ(::chmod(kScoreFileName, c.mode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(kScoreFileName, &before), 0);
    // Not the user's folder: it can read and write the file in it but make nothing there.
    if (!user) {
      ASSERT_EQ(::chmod(".", 0555), 0);
    }
    ScoreGame run;
    const ChildResult child = runInChild(
        [&] {
          loadScoreTable(run.machine, run.table());
          if (!c.save) return;
          run.table()(1).name = "NEW";
          saveScoreTable(run.machine, run.table());
        },
        60, user);
    ASSERT_EQ(::chmod(".", 0755), 0);
    EXPECT_EQ(child.status, c.status);
    EXPECT_EQ(child.output, c.output);
    const std::string now = readFile(file);
    EXPECT_EQ(now.substr(0, c.expected.size()), c.expected);
    if (c.bytes.size() > 250) {
      EXPECT_EQ(now.substr(25), c.bytes.substr(25)) << "the rest kept";
    } else if (c.status == 0) {
      EXPECT_EQ(now, repeat(defaultRecord(), 10));
    }
    struct stat after {};
    ASSERT_EQ(::stat(kScoreFileName, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kScoreFileName});
  }
}

// The host hears of a save that reads the shared table again before it
// locks and reads it, and after it is written and unlocked, also when it
// fails. Where the file takes no lock, the table is read again all the same
// and the game ranked into it.
TEST_F(ScoreFile, TheHostHearsOfTheSharedUpdateAroundLockReadAndWrite) {
  struct Case {
    const char* what;
    const char* failing;  // its first call fails
    int status;
    std::vector<std::string> order;
  };
  for (const Case& c : {Case{"saved", "", -1, {"begin", "flock", "rename", "close", "end"}},
                        Case{"the rename fails", "rename", 1, {"begin", "flock", "rename", "close", "end"}},
                        Case{"no locking", "flock", -1, {"begin", "flock", "close", "rename", "end"}}}) {
    SCOPED_TRACE(c.what);
    writeFile(file, playedFile());
    FailingCalls calls;
    calls.failName = c.failing;
    calls.failAt = *c.failing ? 1 : 0;
    struct HookedHost : HeadlessHost {
      std::vector<Call>* log = nullptr;
      void beginSharedFileUpdate() override { log->push_back({"begin", -1, ""}); }
      void endSharedFileUpdate() override { log->push_back({"end", -1, ""}); }
    } host;
    host.log = &calls.log;
    Machine m(host);
    ScoreTable table;
    loadScoreTable(m, table);
    const ScoreTable known = table;
    table(1).name = "MINE";
    const auto [status, output] = stopOf([&] {
      saveScoreTable(
          m, table, known, [&](ScoreTable& now) { now(2).name = "SECOND"; }, calls);
    });
    EXPECT_EQ(status, c.status) << output;
    if (status == -1) {
      EXPECT_EQ(readFile(file).substr(0, 50), playedFile().substr(0, 25) + "SECOND " + playedFile().substr(32, 18));
    }
    std::vector<std::string> order;
    int lockFd = -1;
    bool lockClosed = false;  // its number may be a later file's
    for (const Call& call : calls.log) {
      if (call.name == "flock" && lockFd < 0) {
        lockFd = call.fd;
        order.push_back(call.name);
      }
      if (call.name == "close" && call.fd == lockFd && !lockClosed) {
        lockClosed = true;
        order.push_back(call.name);
      }
      if (call.name == "begin" || call.name == "end" || call.name == "rename") order.push_back(call.name);
    }
    EXPECT_EQ(order, c.order);
  }
}

// The table written into the file itself keeps the bytes it replaces: where
// the write stops short and its retry fails, they go back, flushed, and the
// save stops with its line. The file then holds the old table, never a mix.
TEST_F(ScoreFile, AnInPlaceWriteThatCannotBeCompletedPutsTheOldBytesBack) {
  struct ShortThenFull : FailingCalls {
    int writes = 0;
    ssize_t write(int fd, const void* data, std::size_t size) override {
      ++writes;
      if (writes == 1) return FailingCalls::write(fd, data, size / 2);  // a short write
      if (writes == 2) {
        log.push_back({"failed write", fd, ""});
        errno = ENOSPC;  // and its retry fails
        return -1;
      }
      return FailingCalls::write(fd, data, size);
    }
  };
  // A full file with bytes after the table, and one of eight records that the write would lengthen.
  for (const std::string& old : {playedFile() + "tail", playedFile().substr(0, 200)}) {
    SCOPED_TRACE(old.size());
    fs::remove("other.dat");
    writeFile(file, old);
    fs::create_hard_link(file, "other.dat");  // so the table goes into the file itself
    ScoreGame run;
    loadScoreTable(run.machine, run.table());
    run.table()(1).name = "NEW";
    ShortThenFull calls;
    const auto [status, output] = stopOf([&] { saveScoreTable(run.machine, run.table(), calls); });
    EXPECT_EQ(output, "quorz.dat: cannot write: No space left on device\n");
    expectStoppedByOneLine(run.game, output, status);
    EXPECT_EQ(readFile(file), old);
    const auto failed =
        std::find_if(calls.log.begin(), calls.log.end(), [](const Call& c) { return c.name == "failed write"; });
    ASSERT_NE(failed, calls.log.end());
    const int failedAt = static_cast<int>(failed - calls.log.begin());
    const int fd = calls.log[static_cast<std::size_t>(failedAt)].fd;
    const int restored = findCall(calls.log, "write", fd, failedAt);
    ASSERT_GE(restored, 0) << "the old bytes were not written back";
    EXPECT_GE(findCall(calls.log, "fsync", fd, restored), 0) << "the old bytes were not flushed";
  }
}

// Saves run in a child that is killed at random moments. Each time the file
// is the old table or the new one whole, and after the next save no
// temporary file is left. ZW_KILLED_SAVES sets how many (default 300).
TEST_F(ScoreFile, SavesKilledAtRandomMomentsLeaveOldOrNewAndNoStrayFile) {
  const char* wanted = std::getenv("ZW_KILLED_SAVES");
  const int rounds = wanted ? std::max(1, std::atoi(wanted)) : 300;
  writeFile(file, playedFile() + "tail");
  loadScoreTable(play.machine, play.table());
  std::array<ScoreTable, 2> tables{play.table(), play.table()};
  tables[0](1).name = "FIRST";
  tables[1](1).name = "SECOND";
  std::array<std::string, 2> contents;
  for (int i = 0; i < 2; ++i) {
    play.table() = tables[i];
    saveScoreTable(play.machine, play.table());
    contents[i] = readFile(file);
  }
  const long saveMicros = microsPerWrite(20, [&] { saveScoreTable(play.machine, play.table()); });
  const auto save = [&](int i) {
    play.table() = tables[static_cast<std::size_t>(i % 2)];
    saveScoreTable(play.machine, play.table());
  };

  std::mt19937 random(12345);
  KillTally tally;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(writeKilledAtRandom(save, saveMicros, random)) << "the saving child ended by itself";
    ++tally.killed;
    const std::string now = readFile(file);
    if (now != contents[0] && now != contents[1]) ++tally.torn;
    if (dir.entries().size() > 1) ++tally.leftTemporary;
    // The next save clears what the killed one left.
    play.table() = tables[round % 2];
    saveScoreTable(play.machine, play.table());
    if (dir.entries() != std::vector<std::string>{kScoreFileName}) ++tally.stray;
  }
  expectKillsHarmless("saves", "broken files", tally,
                      "no kill landed between the new file and its rename: the test proves nothing");
}

}  // namespace
}  // namespace zwirbelix::test
