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
#include "support/kill_loop.h"

namespace zwirbelix::test {
namespace {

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

// One system call of the score file, in the order made.
struct Call {
  std::string name;
  int fd = -1;  // the descriptor it worked on, or the one open returned
  std::string path;
  int flags = 0;
};

// Fails one system call, the n-th (counted among the calls of one name when
// failName is set), records every call in order, and between any two calls
// checks that the score file is whole: what a kill at that moment would leave.
class FailingCalls : public FileCalls {
 public:
  int failAt = 0;
  std::string failName;
  int count = 0;
  bool fired = false;
  std::string firedCall;
  int firedFlags = 0;
  bool renamed = false;
  bool firedAfterRename = false;
  std::vector<Call> log;
  std::function<void()> between;

  int open(const char* path, int flags, mode_t mode) override {
    if (step("open", EACCES, -1, path, flags)) return -1;
    return log.back().fd = FileCalls::open(path, flags, mode);
  }
  ssize_t read(int fd, void* data, std::size_t size) override {
    return step("read", EIO, fd) ? -1 : FileCalls::read(fd, data, size);
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (step("write", ENOSPC, fd)) {
      // A full disk takes part of the data first.
      FileCalls::write(fd, data, size / 2);
      errno = ENOSPC;
      return -1;
    }
    return FileCalls::write(fd, data, size);
  }
  off_t lseek(int fd, off_t offset, int whence) override {
    return step("lseek", EIO, fd) ? -1 : FileCalls::lseek(fd, offset, whence);
  }
  int ftruncate(int fd, off_t size) override {
    return step("ftruncate", EIO, fd) ? -1 : FileCalls::ftruncate(fd, size);
  }
  int stat(const char* path, struct stat& info) override {
    return step("stat", EACCES, -1, path) ? -1 : FileCalls::stat(path, info);
  }
  int lstat(const char* path, struct stat& info) override {
    return step("lstat", EACCES, -1, path) ? -1 : FileCalls::lstat(path, info);
  }
  int fstat(int fd, struct stat& info) override { return step("fstat", EIO, fd) ? -1 : FileCalls::fstat(fd, info); }
  ssize_t readlink(const char* path, char* text, std::size_t size) override {
    return step("readlink", EIO, -1, path) ? -1 : FileCalls::readlink(path, text, size);
  }
  int fchown(int fd, uid_t owner, gid_t group) override {
    return step("fchown", EPERM, fd) ? -1 : FileCalls::fchown(fd, owner, group);
  }
  int fchmod(int fd, mode_t mode) override { return step("fchmod", EPERM, fd) ? -1 : FileCalls::fchmod(fd, mode); }
  int flock(int fd, int operation) override { return step("flock", ENOLCK, fd) ? -1 : FileCalls::flock(fd, operation); }
  int fsync(int fd) override { return step("fsync", EIO, fd) ? -1 : FileCalls::fsync(fd); }
  int close(int fd) override {
    if (step("close", EIO, fd)) {
      FileCalls::close(fd);
      errno = EIO;
      return -1;
    }
    return FileCalls::close(fd);
  }
  int rename(const char* from, const char* to) override {
    if (step("rename", EXDEV, -1, from)) return -1;
    const int result = FileCalls::rename(from, to);
    renamed = result == 0;
    return result;
  }
  int unlink(const char* path) override {  // the clean-up itself
    log.push_back({"unlink", -1, path});
    return FileCalls::unlink(path);
  }
  std::vector<std::string> listDirectory(const char* path) override {
    return step("listDirectory", EIO, -1, path) ? std::vector<std::string>{} : FileCalls::listDirectory(path);
  }

  // The calls of one name, by their paths.
  std::vector<std::string> pathsOf(const std::string& name) const {
    std::vector<std::string> paths;
    for (const Call& c : log) {
      if (c.name == name) paths.push_back(c.path);
    }
    return paths;
  }

 private:
  bool step(const char* name, int error, int fd, const char* path = "", int flags = 0) {
    if (between) between();
    log.push_back({name, fd, path, flags});
    if (!failName.empty() && failName != name) return false;
    if (++count != failAt) return false;
    fired = true;
    firedCall = name;
    firedFlags = flags;
    firedAfterRename = renamed;
    errno = error;
    return true;
  }
};

// Where in the log a call of this name on fd is, at or after from; -1 for none.
int findCall(const std::vector<Call>& log, const std::string& name, int fd, int from = 0) {
  for (int i = from; i < static_cast<int>(log.size()); ++i) {
    if (log[i].name == name && log[i].fd == fd) return i;
  }
  return -1;
}

// The data reaches the disk before the file counts as saved: every write to
// the file the save ends with is followed by its fsync, and that comes before
// the rename that makes it the score file (a new file) or before its close
// (the file written in place); after a rename the folder is flushed too.
void expectFlushedInOrder(const std::vector<Call>& log, bool folderToo = true) {
  int renameAt = -1;
  for (int i = 0; i < static_cast<int>(log.size()); ++i) {
    if (log[i].name == "rename") renameAt = i;
  }
  int fd = -1;
  int endAt = -1;
  if (renameAt >= 0) {
    for (const Call& c : log) {
      if (c.name == "open" && c.path == log[renameAt].path) fd = c.fd;
    }
    endAt = renameAt;
  } else {
    for (const Call& c : log) {
      if (c.name == "open" && (c.flags & O_ACCMODE) == O_RDWR) fd = c.fd;
    }
    endAt = findCall(log, "close", fd);
  }
  ASSERT_GE(fd, 0) << "no file written";
  ASSERT_GE(endAt, 0);
  int lastWrite = -1;
  for (int i = 0; i < endAt; ++i) {
    if ((log[i].name == "write" || log[i].name == "ftruncate") && log[i].fd == fd) lastWrite = i;
  }
  ASSERT_GE(lastWrite, 0) << "nothing written before the file was made the score file";
  const int sync = findCall(log, "fsync", fd, lastWrite);
  EXPECT_TRUE(sync >= 0 && sync < endAt) << "the data is not flushed before " << log[endAt].name;
  if (renameAt < 0 || !folderToo) return;
  bool folderFlushed = false;
  for (int i = renameAt + 1; i < static_cast<int>(log.size()); ++i) {
    if (log[i].name != "fsync") continue;
    for (int j = 0; j < i; ++j) {
      if (log[j].name == "open" && log[j].fd == log[i].fd && (log[j].flags & O_DIRECTORY)) folderFlushed = true;
    }
  }
  EXPECT_TRUE(folderFlushed) << "the folder is not flushed after the rename";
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

// A 6 GB file, nearly all of it a hole: the save keeps every byte after the
// ten records, the hole stays a hole, and memory stays small.
TEST_F(ScoreFile, AHugeTailIsCopiedInBoundedMemoryAndStaysSparse) {
  constexpr off_t kSize = 6LL << 30;
  const std::string middle = "in the middle";
  const std::string last = "at the end";
  writeFile(file, playedFile() + "right after");
  {
    const int fd = ::open(kScoreFileName, O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, middle.data(), middle.size(), kSize / 2), static_cast<ssize_t>(middle.size()));
    ASSERT_EQ(::pwrite(fd, last.data(), last.size(), kSize - static_cast<off_t>(last.size())),
              static_cast<ssize_t>(last.size()));
    ::close(fd);
  }
  struct stat made {};
  ASSERT_EQ(::stat(kScoreFileName, &made), 0);
  if (made.st_blocks * 512 > (64LL << 20)) GTEST_SKIP() << "the file system here keeps no holes";
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  const ChildResult child = runInChild([&] { saveScoreTable(play.machine, play.table()); }, 120);
  ASSERT_EQ(child.status, 0) << child.output << " signal " << child.signal;
  EXPECT_LT(child.peakResidentKiB, self.ru_maxrss + 64 * 1024) << "memory grew with the file";

  struct stat info {};
  ASSERT_EQ(::stat(kScoreFileName, &info), 0);
  EXPECT_EQ(info.st_size, kSize);
  EXPECT_LT(info.st_blocks * 512, 64LL << 20) << "the hole was written out";
  const int fd = ::open(kScoreFileName, O_RDONLY);
  ASSERT_GE(fd, 0);
  const auto at = [fd](off_t offset, std::size_t size) {
    std::string bytes(size, '?');
    EXPECT_EQ(::pread(fd, bytes.data(), size, offset), static_cast<ssize_t>(size));
    return bytes;
  };
  EXPECT_EQ(at(0, 7), "NEW    ");
  EXPECT_EQ(at(25, 25), playedFile().substr(25, 25));
  EXPECT_EQ(at(250, 11), "right after");
  EXPECT_EQ(at(kSize / 2 - 3, 3), std::string(3, '\0'));
  EXPECT_EQ(at(kSize / 2, middle.size()), middle);
  EXPECT_EQ(at(kSize - static_cast<off_t>(last.size()), last.size()), last);
  ::close(fd);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{kScoreFileName});
}

// A score file reached through symbolic links: the save replaces the file at
// their end, with its new file made in that file's folder, and every link stays.
TEST_F(ScoreFile, SaveThroughLinksReplacesTheFileTheyLeadTo) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
    std::string target;
    bool targetThere = true;
  };
  const std::string here = fs::current_path().string();
  const std::vector<Case> cases{
      {"beside it", {{"quorz.dat", "real.dat"}}, "real.dat"},
      {"into a folder", {{"quorz.dat", "keep/real.dat"}}, "keep/real.dat"},
      {"a chain, relative to each link", {{"quorz.dat", "keep/hop"}, {"keep/hop", "real.dat"}}, "keep/real.dat"},
      {"absolute", {{"quorz.dat", here + "/keep/real.dat"}}, "keep/real.dat"},
      {"to a file not there yet", {{"quorz.dat", "keep/real.dat"}}, "keep/real.dat", false},
  };
  const std::string old = playedFile() + "tail";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : dir.entries()) fs::remove_all(e);
    fs::create_directory("keep");
    if (c.targetThere) {
      writeFile(c.target, old);
      ASSERT_EQ(::chmod(c.target.c_str(), 0640), 0);
    }
    for (const auto& [name, to] : c.links) fs::create_symlink(to, name);

    ScoreGame run;
    loadScoreTable(run.machine, run.table());
    run.table()(1).name = "NEW";
    FailingCalls calls;
    saveScoreTable(run.machine, run.table(), calls);

    for (const auto& [name, to] : c.links) {
      ASSERT_TRUE(fs::is_symlink(name)) << name;
      EXPECT_EQ(fs::read_symlink(name).string(), to);
    }
    const std::string saved = readFile(c.target);
    EXPECT_EQ(saved.substr(0, 7), "NEW    ");
    if (c.targetThere) {
      EXPECT_EQ(saved.substr(25), old.substr(25));
      EXPECT_EQ(fs::status(c.target).permissions() & fs::perms::mask, fs::perms(0640));
    } else {
      EXPECT_EQ(saved.size(), 250u);
    }
    const std::vector<std::string> renamed = calls.pathsOf("rename");
    ASSERT_FALSE(renamed.empty());
    EXPECT_TRUE(fs::equivalent(fs::absolute(renamed.back()).parent_path(), fs::absolute(c.target).parent_path()))
        << "the new file made in the target's folder";
    const std::size_t links = std::count_if(c.links.begin(), c.links.end(),
                                            [](const auto& l) { return l.first.find('/') == std::string::npos; });
    EXPECT_EQ(dir.entries().size(), links + 1 + (c.target.find('/') == std::string::npos ? 1 : 0))
        << "nothing left over beside the link";
    for (const auto& e : fs::directory_iterator("keep")) {
      const std::string name = e.path().filename().string();
      EXPECT_TRUE(name == "real.dat" || name == "hop") << name << " left over";
    }
  }
}

// A file with other names is written in place: every name sees the new table.
TEST_F(ScoreFile, AFileWithOtherNamesIsWrittenInPlaceAndFlushed) {
  const std::string old = playedFile() + "tail";
  writeFile(file, old);
  fs::create_hard_link(file, "other.dat");
  struct stat before {};
  ASSERT_EQ(::stat(kScoreFileName, &before), 0);
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  FailingCalls calls;
  saveScoreTable(play.machine, play.table(), calls);

  struct stat after {};
  ASSERT_EQ(::stat(kScoreFileName, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  const std::string saved = readFile(file);
  EXPECT_EQ(saved.substr(0, 7), "NEW    ");
  EXPECT_EQ(saved.substr(25), old.substr(25));
  EXPECT_EQ(readFile("other.dat"), saved);
  expectFlushedInOrder(calls.log);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"other.dat", kScoreFileName}));
}

// As root, another user's score file stays theirs after a save.
TEST_F(ScoreFile, SaveKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root can give a file to another user";
  const uid_t other = unusedUserId();
  writeFile(file, playedFile());
  ASSERT_EQ(::chown(kScoreFileName, other, other), 0);
  ASSERT_EQ(::chmod(kScoreFileName, 02664), 0);
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  saveScoreTable(play.machine, play.table());
  struct stat info {};
  ASSERT_EQ(::stat(kScoreFileName, &info), 0);
  EXPECT_EQ(info.st_uid, other);
  EXPECT_EQ(info.st_gid, other);
  EXPECT_EQ(info.st_mode & 07777, 02664u);
  EXPECT_EQ(readFile(file).substr(0, 7), "NEW    ");
}

// Where the save cannot give a new file the old one's owner and group, the
// table goes into the file itself, which stays whose it was; only where it
// cannot be written either does the save stop, with the file untouched.
TEST_F(ScoreFile, AFileThePlayerMayWriteButNotReownIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the test plays a player meeting files of other users";
  const uid_t player = unusedUserId();
  uid_t other = player + 1;
  while (::getpwuid(other) != nullptr || ::getgrgid(other) != nullptr) ++other;
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, fileOwner;
    gid_t folderGroup, fileGroup;
    mode_t fileMode;
    std::string output;  // empty: saved
  };
  const std::vector<Case> cases{
      {"a shared folder's table of another member", 02775, 0, other, player, player, 0664, ""},
      {"another player's file open to all", 0777, 0, other, 0, other, 0666, ""},
      {"the player's own file of a group not the player's", 0755, player, player, player, other, 0644, ""},
      {"another player's file the player may only read", 0777, 0, other, 0, other, 0644,
       "quorz.dat: cannot open: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod(".", 0755), 0);
    fs::remove(file);
    writeFile(file, playedFile() + "tail");
    ASSERT_EQ(::chown(kScoreFileName, c.fileOwner, c.fileGroup), 0);
    ASSERT_EQ(::chmod(kScoreFileName, c.fileMode), 0);
    ASSERT_EQ(::chown(".", c.folderOwner, c.folderGroup), 0);
    ASSERT_EQ(::chmod(".", c.folderMode), 0);
    struct stat before {};
    ASSERT_EQ(::stat(kScoreFileName, &before), 0);
    ScoreGame run;
    const ChildResult child = runInChild(
        [&] {
          loadScoreTable(run.machine, run.table());
          run.table()(1).name = "NEW";
          saveScoreTable(run.machine, run.table());
        },
        60, player);
    ASSERT_EQ(::chown(".", 0, 0), 0);
    ASSERT_EQ(::chmod(".", 0755), 0);
    EXPECT_EQ(child.output, c.output);
    EXPECT_EQ(child.status, c.output.empty() ? 0 : 1);
    const std::string now = readFile(file);
    EXPECT_EQ(now.substr(0, 7), c.output.empty() ? "NEW    " : playedFile().substr(0, 7));
    EXPECT_EQ(now.substr(25), playedFile().substr(25) + "tail");
    struct stat after {};
    ASSERT_EQ(::stat(kScoreFileName, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, c.fileOwner);
    EXPECT_EQ(after.st_gid, c.fileGroup);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{kScoreFileName});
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

// Files that saves killed before their rename left behind go with the next
// save; nothing else does: not other names, not links or FIFOs, not the file a
// running game is writing (it holds the lock).
TEST_F(ScoreFile, TheNextSaveRemovesStaleTemporariesOfItsOwnKindOnly) {
  writeFile(file, playedFile());
  writeFile("victim", "keep me");
  const std::vector<std::string> stale{"quorz.dat.0badc0de", "quorz.dat.12345678"};
  const std::vector<std::string> kept{"quorz.dat.ABCDEF12",  "quorz.dat.1234567",  "quorz.dat.123456789",
                                      "quorz.dat.1234567g",  "quorz.datx12345678", "other.dat.12345678",
                                      "quorz.dat.12345678.x"};
  for (const std::string& name : stale) writeFile(name, "a killed save's");
  for (const std::string& name : kept) writeFile(name, "not ours");
  fs::create_symlink("victim", "quorz.dat.deadbeef");
  ASSERT_EQ(::mkfifo("quorz.dat.f1f0f1f0", 0666), 0);
  writeFile("quorz.dat.0000beef", "a running game's");
  const int running = ::open("quorz.dat.0000beef", O_RDONLY);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);

  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  saveScoreTable(play.machine, play.table());
  ::close(running);

  std::vector<std::string> expected = kept;
  for (const char* name : {"quorz.dat", "victim", "quorz.dat.deadbeef", "quorz.dat.f1f0f1f0", "quorz.dat.0000beef"}) {
    expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.entries(), expected);
  EXPECT_EQ(readFile("victim"), "keep me");
  EXPECT_EQ(readFile(file).substr(0, 7), "NEW    ");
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

// A fresh temporary of a live save put at a stale one's name between the
// tidy-up's open and its lock is that save's, not the dead one's: it stays.
TEST_F(ScoreFile, AStaleTemporaryReplacedBeforeItsLockIsLeftAlone) {
  writeFile(file, playedFile());
  const std::string name = "quorz.dat.12345678";
  writeFile(name, "a killed save's");
  writeFile("fresh", "a running save's");
  struct Replacing : FileCalls {
    std::string name;
    int candidate = -1;
    bool replaced = false;
    int open(const char* path, int flags, mode_t mode) override {
      const int fd = FileCalls::open(path, flags, mode);
      if (path == name && !(flags & O_CREAT)) candidate = fd;
      return fd;
    }
    int flock(int fd, int operation) override {
      if (fd == candidate && !replaced) {
        replaced = true;
        fs::rename("fresh", name);
      }
      return FileCalls::flock(fd, operation);
    }
  } calls;
  calls.name = name;
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  saveScoreTable(play.machine, play.table(), calls);
  ASSERT_TRUE(calls.replaced);
  EXPECT_EQ(readFile(name), "a running save's");
  EXPECT_EQ(readFile(file).substr(0, 7), "NEW    ");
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
  int killed = 0, leftTemporary = 0, broken = 0, stray = 0;
  for (int round = 0; round < rounds; ++round) {
    ASSERT_TRUE(writeKilledAtRandom(save, saveMicros, random)) << "the saving child ended by itself";
    ++killed;
    const std::string now = readFile(file);
    if (now != contents[0] && now != contents[1]) ++broken;
    if (dir.entries().size() > 1) ++leftTemporary;
    // The next save clears what the killed one left.
    play.table() = tables[round % 2];
    saveScoreTable(play.machine, play.table());
    if (dir.entries() != std::vector<std::string>{kScoreFileName}) ++stray;
  }
  std::printf("saves killed: %d, of them left a temporary: %d, broken files: %d, stray files: %d\n", killed,
              leftTemporary, broken, stray);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(stray, 0);
  EXPECT_GT(leftTemporary, 0) << "no kill landed between the new file and its rename: the test proves nothing";
}

}  // namespace
}  // namespace zwirbelix::test
