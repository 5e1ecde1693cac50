// The replacing module as the score file uses it: links followed and never
// planted, other names and owners kept by writing in place, a huge tail
// copied in bounded memory, stale temporaries of its own kind tidied away.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scores/score_records.h"
#include "support/child_process.h"
#include "support/failing_calls.h"

namespace zwirbelix::test {
namespace {

namespace fs = std::filesystem;

// A score table is loaded, its first name changed and the table saved, and the tests look at what
// that did to the folder: contents, inode, owner, mode, links and leftover files. They work in a
// scratch directory on files made by relative name. The save's system calls go through a FileCalls
// object, so a test can pass in a subclass that records calls or changes the folder at a chosen
// moment. The file holds ten records of 25 bytes, so a save that changes the first leaves
// everything from byte 25 on as it was.
class ReplaceFile : public ::testing::Test {
 protected:
  ScratchDirectory dir;
  ScoreGame play;
  const fs::path file = kScoreFileName;
};

TEST_F(ReplaceFile, SaveNeverFollowsALinkPlantedAtItsTemporaryName) {
  writeFile(file, repeat(defaultRecord(), 10));
  writeFile("victim", "keep me");
  // Puts the link in place right before the first creating open, at the very name the save has
  // picked, which the test need not know beforehand. It does so once, so a second try under
  // another name can go through.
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

// A 6 GB file, nearly all of it a hole: the save keeps every byte after the
// ten records, the hole stays a hole, and memory stays small.
TEST_F(ReplaceFile, AHugeTailIsCopiedInBoundedMemoryAndStaysSparse) {
  constexpr off_t kSize = 6LL << 30;
  const std::string middle = "in the middle";
  const std::string last = "at the end";
  // playedFile() is 250 bytes long, so this text starts at offset 250, the first byte after the
  // records.
  writeFile(file, playedFile() + "right after");
  {
    const int fd = ::open(kScoreFileName, O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, middle.data(), middle.size(), kSize / 2), static_cast<ssize_t>(middle.size()));
    // Written so that its last byte is the file's last, which makes the size exactly kSize without
    // filling the gaps.
    ASSERT_EQ(::pwrite(fd, last.data(), last.size(), kSize - static_cast<off_t>(last.size())),
              static_cast<ssize_t>(last.size()));
    ::close(fd);
  }
  struct stat made {};
  ASSERT_EQ(::stat(kScoreFileName, &made), 0);
  // st_blocks counts units of 512 bytes whatever the file system's block size, so this is the
  // space really taken.
  if (made.st_blocks * 512 > (64LL << 20)) GTEST_SKIP() << "the file system here keeps no holes";
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  // The child starts with this process's memory, so its peak is held against this one's, with 64
  // MiB to spare; on Linux ru_maxrss is in KiB.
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
    // Filled with '?' so that bytes pread did not deliver cannot pass for the zeros of a hole.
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
TEST_F(ReplaceFile, SaveThroughLinksReplacesTheFileTheyLeadTo) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
    std::string target;
    bool targetThere = true;
  };
  const std::string here = fs::current_path().string();
  // In the chain, keep/hop holds "real.dat", which counts from keep, the folder the link is in, so
  // the end is keep/real.dat and not a real.dat beside quorz.dat.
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
    // The cases share one directory, so what the last one left has to go before the counts of
    // entries below can hold.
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
      // With no old file there is no tail to carry over: ten records of 25 bytes.
      EXPECT_EQ(saved.size(), 250u);
    }
    const std::vector<std::string> renamed = calls.pathsOf("rename");
    ASSERT_FALSE(renamed.empty());
    EXPECT_TRUE(fs::equivalent(fs::absolute(renamed.back()).parent_path(), fs::absolute(c.target).parent_path()))
        << "the new file made in the target's folder";
    // Counts the links in the top folder, leaving out keep/hop. To these come keep itself and the
    // target if it lies there: 1 + 1 + 1 = 3 for "beside it", 1 + 1 + 0 = 2 for the chain.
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
TEST_F(ReplaceFile, AFileWithOtherNamesIsWrittenInPlaceAndFlushed) {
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
  // A rename would have put a new inode at this name and left other.dat with the old table.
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
TEST_F(ReplaceFile, SaveKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: only root can give a file to another user";
  const uid_t other = unusedUserId();
  writeFile(file, playedFile());
  ASSERT_EQ(::chown(kScoreFileName, other, other), 0);
  // Set after chown, which can clear the set-group-ID bit of 02664.
  ASSERT_EQ(::chmod(kScoreFileName, 02664), 0);
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  saveScoreTable(play.machine, play.table());
  struct stat info {};
  ASSERT_EQ(::stat(kScoreFileName, &info), 0);
  EXPECT_EQ(info.st_uid, other);
  EXPECT_EQ(info.st_gid, other);
  // 07777 keeps the set-ID and sticky bits in the comparison and drops the file type.
  EXPECT_EQ(info.st_mode & 07777, 02664u);
  EXPECT_EQ(readFile(file).substr(0, 7), "NEW    ");
}

// Where the save cannot give a new file the old one's owner and group, the
// table goes into the file itself, which stays whose it was; only where it
// cannot be written either does the save stop, with the file untouched.
TEST_F(ReplaceFile, AFileThePlayerMayWriteButNotReownIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the test plays a player meeting files of other users";
  const uid_t player = unusedUserId();
  // Looks for a number that is neither the player's nor known as a user or a group, because the
  // cases use it as both.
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
  // The columns are folder mode, folder owner, file owner, folder group, file group, file mode. In
  // the first case the player may write by group, in the second as anyone may, in the third as
  // owner, but the file's user or group is not theirs to give, so a renamed copy would change
  // hands. In the fourth others have just the read bit of 0644, and the save ends with a message.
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
    // The save runs as player in the child while this process stays root, which it needs to set up
    // the next case.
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

// Files that saves killed before their rename left behind go with the next
// save; nothing else does: not other names, not links or FIFOs, not the file a
// running game is writing (it holds the lock).
TEST_F(ReplaceFile, TheNextSaveRemovesStaleTemporariesOfItsOwnKindOnly) {
  writeFile(file, playedFile());
  writeFile("victim", "keep me");
  // The save's temporaries are named after the score file, with a dot and eight lowercase hex
  // digits.
  const std::vector<std::string> stale{"quorz.dat.0badc0de", "quorz.dat.12345678"};
  // Each name misses that pattern in one point: capital letters, seven digits, nine digits, a 'g',
  // no dot, another file's name, something after the digits.
  const std::vector<std::string> kept{"quorz.dat.ABCDEF12",  "quorz.dat.1234567",  "quorz.dat.123456789",
                                      "quorz.dat.1234567g",  "quorz.datx12345678", "other.dat.12345678",
                                      "quorz.dat.12345678.x"};
  for (const std::string& name : stale) writeFile(name, "a killed save's");
  for (const std::string& name : kept) writeFile(name, "not ours");
  // This name and the FIFO's do fit the pattern, so it is their file type that must spare them.
  fs::create_symlink("victim", "quorz.dat.deadbeef");
  ASSERT_EQ(::mkfifo("quorz.dat.f1f0f1f0", 0666), 0);
  writeFile("quorz.dat.0000beef", "a running game's");
  const int running = ::open("quorz.dat.0000beef", O_RDONLY);
  ASSERT_GE(running, 0);
  // flock belongs to the open file, not to the process, so this lock stands in the way of the
  // save's own descriptor even though both are in one process. It has to stay open until the save
  // is over.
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

// A fresh temporary of a live save put at a stale one's name between the
// tidy-up's open and its lock is that save's, not the dead one's: it stays.
TEST_F(ReplaceFile, AStaleTemporaryReplacedBeforeItsLockIsLeftAlone) {
  writeFile(file, playedFile());
  const std::string name = "quorz.dat.12345678";
  writeFile(name, "a killed save's");
  writeFile("fresh", "a running save's");
  // Swaps the file between the two calls: candidate remembers the descriptor opened on the stale
  // name, and just before its lock fresh is renamed over that name. The lock is then taken on a
  // file that no longer has the name, so the save must find out that name and descriptor have come
  // apart before it removes anything.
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
  // Handed in here, as a local class cannot use the function's own variables.
  calls.name = name;
  loadScoreTable(play.machine, play.table());
  play.table()(1).name = "NEW";
  saveScoreTable(play.machine, play.table(), calls);
  ASSERT_TRUE(calls.replaced);
  EXPECT_EQ(readFile(name), "a running save's");
  EXPECT_EQ(readFile(file).substr(0, 7), "NEW    ");
}

}  // namespace
}  // namespace zwirbelix::test
