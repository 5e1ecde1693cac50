// Numbered pictures in a folder that already holds many, and in folders that
// take no hard link: the picture is written once whatever number it gets,
// lands whole under the first free number and never over another file, and
// a full range is refused before anything is written.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/png/canvas_png.h"
#include "platform/canvas.h"
#include "platform/files/file_calls.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

std::string numbered(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "zwirbelix-%04d.png", number);
  return name;
}

// Empty files under the numbers from first to last, in the working folder.
void takeNumbers(int first, int last) {
  for (int n = first; n <= last; ++n) writeFile(numbered(n), std::string_view());
}

// Counts the calls that cost, and makes link or one step of the file written
// under its own name fail as told. A numbered file is one whose name ends in
// ".png"; the temporaries end in their random digits.
class ShotCalls : public FileCalls {
 public:
  int linkError = 0;                              // every link fails with this
  std::function<void(const char*)> beforeLink;    // runs before each link, given its new name
  std::function<void(const char*)> beforeCreate;  // runs before each open that makes a file
  std::string failOnNumbered;                     // "write", "fsync" or "close" of a numbered file fails
  std::vector<std::string> created;               // the paths opened to be made, in order
  int links = 0;
  int lists = 0;
  std::size_t bytesWritten = 0;

  int open(const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) != 0) {
      created.emplace_back(path);
      if (beforeCreate) beforeCreate(path);
    }
    const int fd = FileCalls::open(path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) != 0 && std::string_view(path).ends_with(".png")) numberedFd_ = fd;
    return fd;
  }
  ssize_t write(int fd, const void* data, std::size_t size) override {
    if (fd == numberedFd_ && failOnNumbered == "write") {
      // A full disk takes part of the picture first.
      bytesWritten += static_cast<std::size_t>(std::max<ssize_t>(0, FileCalls::write(fd, data, size / 2)));
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = FileCalls::write(fd, data, size);
    if (n > 0) bytesWritten += static_cast<std::size_t>(n);
    return n;
  }
  int fsync(int fd) override {
    if (fd == numberedFd_ && failOnNumbered == "fsync") {
      errno = EIO;
      return -1;
    }
    return FileCalls::fsync(fd);
  }
  int close(int fd) override {
    const int result = FileCalls::close(fd);
    if (fd == numberedFd_ && failOnNumbered == "close") {
      errno = EIO;
      return -1;
    }
    return result;
  }
  int link(const char* from, const char* to) override {
    ++links;
    if (beforeLink) beforeLink(to);
    if (linkError != 0) {
      errno = linkError;
      return -1;
    }
    return FileCalls::link(from, to);
  }
  std::vector<std::string> listDirectory(const char* path) override {
    ++lists;
    return FileCalls::listDirectory(path);
  }

 private:
  int numberedFd_ = -1;
};

class NumberedPng : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas.resetCanvas();
    for (int i = 0; i < 16; ++i) canvas.fillBox(40 * i, 0, 40 * i + 39, 479, i);
    canvas.setPaletteEntry(3, paletteValue(63, 31, 1));
    // The picture as the plain writer makes it, kept out of the folder under test.
    ASSERT_TRUE(writeCanvasPng(canvas, "expected"));
    expected = readBytes("expected");
    std::filesystem::remove("expected");
  }
  std::optional<std::string> shoot() { return writeNumberedCanvasPng(canvas, "", "zwirbelix", calls, error); }
  // The paths made that were temporaries.
  int temporaries() const {
    int n = 0;
    for (const std::string& path : calls.created) n += !path.ends_with(".png");
    return n;
  }

  ScratchDirectory scratch;
  Canvas canvas;
  std::vector<std::uint8_t> expected;
  ShotCalls calls;
  FileError error;
};

TEST_F(NumberedPng, WithAllButTheLastNumberTakenThePictureIsWrittenOnceAndLinkedOnce) {
  takeNumbers(1, 9998);
  ASSERT_EQ(shoot(), numbered(9999)) << error.action << ": " << error.reason;
  EXPECT_EQ(readBytes(numbered(9999)), expected);
  EXPECT_EQ(temporaries(), 1);
  EXPECT_EQ(calls.created.size(), 1u) << "no numbered file is made where a link gives the name";
  EXPECT_EQ(calls.bytesWritten, expected.size()) << "the picture is written once";
  EXPECT_EQ(calls.links, 1);
  EXPECT_EQ(calls.lists, 1) << "one listing serves the numbers and the tidy-up";
  EXPECT_EQ(scratch.entries().size(), 9999u) << "nothing but the pictures";
}

TEST_F(NumberedPng, AFullRangeIsRefusedBeforeAnythingIsWritten) {
  takeNumbers(1, 9999);
  errno = 0;
  EXPECT_EQ(shoot(), std::nullopt);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(error.error, EEXIST);
  EXPECT_EQ(error.reason, "every name from zwirbelix-0001.png to zwirbelix-9999.png is taken in the working folder");
  EXPECT_TRUE(calls.created.empty());
  EXPECT_EQ(calls.bytesWritten, 0u);
  EXPECT_EQ(calls.links, 0);
  EXPECT_EQ(scratch.entries().size(), 9999u) << "no temporary left";
}

TEST_F(NumberedPng, TheFolderIsNamedWhenItsRangeIsFull) {
  std::filesystem::create_directory("shots");
  for (int n = 1; n <= 9999; ++n) writeFile(std::filesystem::path("shots") / numbered(n), std::string_view());
  EXPECT_EQ(writeNumberedCanvasPng(canvas, "shots", "zwirbelix", calls, error), std::nullopt);
  EXPECT_EQ(error.reason, "every name from zwirbelix-0001.png to zwirbelix-9999.png is taken in shots");
  EXPECT_TRUE(calls.created.empty());
}

TEST_F(NumberedPng, ANameTakenAfterTheListingGoesToTheNextNumberWithTheSamePicture) {
  takeNumbers(1, 1);
  calls.beforeLink = [&](const char* to) {
    if (std::string_view(to) == numbered(2)) writeFile(to, std::string_view("someone's"));
  };
  ASSERT_EQ(shoot(), numbered(3)) << error.action << ": " << error.reason;
  EXPECT_EQ(readFile(numbered(2)), "someone's");
  EXPECT_EQ(readBytes(numbered(3)), expected);
  EXPECT_EQ(temporaries(), 1) << "the picture is not written again for the next number";
  EXPECT_EQ(calls.bytesWritten, expected.size());
  EXPECT_EQ(calls.links, 2);
  EXPECT_EQ(scratch.entries(), (std::vector<std::string>{numbered(1), numbered(2), numbered(3)}));
}

TEST_F(NumberedPng, WhereTheFolderTakesNoHardLinkThePictureIsWrittenUnderTheFirstFreeName) {
  for (const int refusal : {EPERM, EOPNOTSUPP, ENOSYS, EMLINK}) {
    for (const bool raced : {false, true}) {
      SCOPED_TRACE(std::string(std::strerror(refusal)) + (raced ? ", its name taken meanwhile" : ""));
      for (const auto& e : scratch.entries()) std::filesystem::remove(e);
      writeFile(numbered(1), std::string_view("someone's"));
      writeFile(numbered(3), std::string_view("another's"));
      calls = ShotCalls();
      calls.linkError = refusal;
      // Someone makes the free name between the refused link and our own making of it.
      if (raced) {
        calls.beforeCreate = [&](const char* path) {
          if (std::string_view(path) == numbered(2)) writeFile(path, std::string_view("a third's"));
        };
      }
      const int number = raced ? 4 : 2;
      ASSERT_EQ(shoot(), numbered(number)) << error.action << ": " << error.reason;
      EXPECT_EQ(readBytes(numbered(number)), expected);
      EXPECT_EQ(readFile(numbered(1)), "someone's");
      EXPECT_EQ(readFile(numbered(3)), "another's");
      if (raced) {
        EXPECT_EQ(readFile(numbered(2)), "a third's");
      }
      EXPECT_EQ(scratch.entries().size(), raced ? 4u : 3u) << "no temporary left";
      EXPECT_EQ(calls.links, 1) << "one refusal tells that the folder takes none";
    }
  }
}

TEST_F(NumberedPng, AFailedWriteWithoutHardLinksLeavesNoNumberedFile) {
  const struct {
    const char* step;
    const char* action;
    int error;
  } cases[] = {{"write", "write", ENOSPC}, {"fsync", "sync", EIO}, {"close", "close", EIO}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    for (const auto& e : scratch.entries()) std::filesystem::remove(e);
    writeFile(numbered(1), std::string_view("someone's"));
    calls = ShotCalls();
    calls.linkError = EPERM;
    calls.failOnNumbered = c.step;
    errno = 0;
    EXPECT_EQ(shoot(), std::nullopt);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(error.action, c.action);
    EXPECT_EQ(error.error, c.error);
    EXPECT_EQ(scratch.entries(), std::vector<std::string>{numbered(1)}) << "a picture whole or none, no temporary";
    EXPECT_EQ(readFile(numbered(1)), "someone's");
  }
}

}  // namespace
}  // namespace zwirbelix::test
