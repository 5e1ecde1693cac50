// Every file the game reads is read bounded, and only when it is a regular
// file: a FIFO, a device or a huge file costs neither a wait nor the memory.
#include "platform/files/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "support/child_process.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

namespace fs = std::filesystem;

TEST(ReadRegularFile, ReadsRegularFilesWithinTheirLimitAndRefusesTheRest) {
  struct Case {
    const char* what;
    std::function<void()> make;  // makes "f"
    ReadLimit limit;
    bool found;
    const char* error;  // the reason, "" for none
    std::string text;
  };
  const std::string eight = "12345678";
  const std::vector<Case> cases{
      {"no file", [] {}, {8, true}, false, "", ""},
      {"a dangling link", [] { fs::create_symlink("nowhere", "f"); }, {8, true}, false, "", ""},
      {"an empty file", [] { writeFile("f", ""); }, {8, true}, true, "", ""},
      {"just the limit", [&] { writeFile("f", eight); }, {8, true}, true, "", eight},
      {"a byte over it", [&] { writeFile("f", eight + "9"); }, {8, true}, true, "File too large", ""},
      {"longer, its head wanted", [&] { writeFile("f", eight + "9"); }, {8, false}, true, "", eight},
      {"through a link", [&] { writeFile("g", eight), fs::create_symlink("g", "f"); }, {8, true}, true, "", eight},
      {"a folder", [] { fs::create_directory("f"); }, {8, true}, false, "Not a regular file", ""},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("f", 0600), 0); }, {8, true}, false, "Not a regular file", ""},
      {"a link to an endless device",
       [] { fs::create_symlink("/dev/zero", "f"); },
       {8, false},
       false,
       "Not a regular file",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory dir;
    c.make();
    FileCalls calls;
    std::string text = "left over";
    bool found = !c.found;
    // In a child: a read that waits on a writer fails by its time, not by hanging the suite.
    const ChildResult child = runInChild(
        [&] {
          const FileError e = readRegularFile(calls, "f", c.limit, text, found);
          const bool asExpected = e.reason == c.error && found == c.found && text == c.text;
          if (!asExpected) std::fprintf(stderr, "got '%s', found %d, text '%s'", e.reason.c_str(), found, text.c_str());
          ::_exit(asExpected ? 0 : 1);
        },
        10);
    EXPECT_FALSE(child.overTime) << "it waited";
    EXPECT_EQ(child.status, 0) << child.output;
  }
}

// Unreadable bytes are an error of the read, and nothing half read is handed on.
TEST(ReadRegularFile, AFailingReadGivesItsErrorAndNoText) {
  const ScratchDirectory dir;
  writeFile("f", "some bytes");
  struct FailingRead : FileCalls {
    ssize_t read(int, void*, std::size_t) override {
      errno = EIO;
      return -1;
    }
  } calls;
  std::string text;
  bool found = false;
  const FileError e = readRegularFile(calls, "f", {64, true}, text, found);
  EXPECT_EQ(e.action, "read");
  EXPECT_EQ(e.error, EIO);
  EXPECT_TRUE(found);
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace zwirbelix::test
