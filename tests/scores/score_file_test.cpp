#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <regex>
#include <vector>

#include "platform/unwind.h"
#include "score_fixture.h"

namespace zwirbelix {
namespace {

using namespace zwirbelix::testing;
namespace fs = std::filesystem;

// Ten distinct records, as a played table would hold them.
std::string playedFile() {
  std::string bytes;
  for (int k = 1; k <= 10; ++k) {
    bytes += record("PLAYER" + std::to_string(k % 10), "01-0" + std::to_string(k % 10) + "-2025",
                    " " + std::to_string(k % 10) + " 1" + std::to_string(k % 10), " 3", k <= 4 ? "1" : " ");
  }
  return bytes;
}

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

TEST_F(ScoreFile, SaveNeverFollowsALinkPlantedAtItsTemporaryName) {
  writeFile(file, repeat(defaultRecord(), 10));
  writeFile("victim", "keep me");
  struct Planting : FileCalls {
    bool planted = false;
    int open(const char* path, int flags, mode_t mode) override {
      if ((flags & O_CREAT) && !planted) {
        planted = true;
        fs::create_symlink("victim", path);
      }
      return FileCalls::open(path, flags, mode);
    }
  } calls;
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  saveScoreTable(play.machine, play.table(), calls);
  EXPECT_TRUE(calls.planted);
  EXPECT_EQ(readFile("victim"), "keep me");
  EXPECT_EQ(readFile(file).substr(0, 7), "NEW    ");
  EXPECT_EQ(dir.entries().size(), 3u) << "the score file, the victim and the planted link, nothing else";
}

// Fails one system call, the n-th, and between any two calls checks that the
// score file is whole: what a kill at that moment would leave behind.
class FailingCalls : public FileCalls {
 public:
  int failAt = 0;
  int count = 0;
  bool fired = false;
  bool renamed = false;
  bool firedAfterRename = false;
  std::function<void()> between;

  int open(const char* path, int flags, mode_t mode) override {
    return step(EACCES) ? -1 : FileCalls::open(path, flags, mode);
  }
  ssize_t read(int fd, void* data, std::size_t size) override {
    return step(EIO) ? -1 : FileCalls::read(fd, data, size);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (step(ENOSPC)) {
      // A full disk takes part of the data first.
      FileCalls::write(fd, data, size / 2);
      errno = ENOSPC;
      return -1;
    }
    return FileCalls::write(fd, data, size);
  }
  int fstat(int fd, struct stat& info) override { return step(EIO) ? -1 : FileCalls::fstat(fd, info); }
  int fchmod(int fd, mode_t mode) override { return step(EPERM) ? -1 : FileCalls::fchmod(fd, mode); }
  int fsync(int fd) override { return step(EIO) ? -1 : FileCalls::fsync(fd); }
  int close(int fd) override {
    if (step(EIO)) {
      FileCalls::close(fd);
      errno = EIO;
      return -1;
    }
    return FileCalls::close(fd);
  }
  int rename(const char* from, const char* to) override {
    if (step(EXDEV)) return -1;
    const int result = FileCalls::rename(from, to);
    renamed = result == 0;
    return result;
  }
  int unlink(const char* path) override { return FileCalls::unlink(path); }  // the clean-up itself

 private:
  bool step(int error) {
    if (between) between();
    if (++count != failAt) return false;
    fired = true;
    firedAfterRename = renamed;
    errno = error;
    return true;
  }
};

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

void expectStoppedByOneLine(Game& g, const std::string& output, int status) {
  EXPECT_EQ(status, 1);
  static const std::regex line("quorz\\.dat: cannot (open|read|write|close|sync|rename): [^\n]+\n");
  EXPECT_TRUE(std::regex_match(output, line)) << output;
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
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms(0606));
    if (!calls.fired) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(readFile(file), fresh);
      break;
    }
    if (status == -1) {
      EXPECT_TRUE(calls.firedAfterRename) << "a failure reported as success";
      EXPECT_EQ(readFile(file), fresh);
      EXPECT_EQ(output, "");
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
    int failAt;  // the call of the load that fails
    const char* cause;
  };
  // A readable file: open, then reads. No file: open, then the seeding's calls.
  for (const Case c : {Case{"open", true, 1, "cannot open: Permission denied"},
                       Case{"read", true, 2, "cannot read: Input/output error"},
                       Case{"seed", false, 3, "cannot write: Permission denied"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (c.fileThere) writeFile(file, playedFile());
    ScoreGame run;
    FailingCalls calls;
    calls.failAt = c.failAt;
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

}  // namespace
}  // namespace zwirbelix
