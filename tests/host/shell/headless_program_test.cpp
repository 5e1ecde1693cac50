// The headless program's --verify as a player runs it: a recorded game says
// how it came out, a damaged file one line and status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/png/canvas_png.h"
#include "host/shell/replay/recorder.h"
#include "replay_verify.h"
#include "support/apng_reader.h"
#include "support/files.h"
#include "support/soak_player.h"

namespace zwirbelix::test {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

std::string fileText(const std::filesystem::path& path) {
  // A file that cannot be opened reads as empty text, so a missing output file shows up as a
  // failed comparison.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ProgramRun headless(const std::string& arguments) {
  // Input comes from /dev/null, so the program cannot wait for a key. The two outputs go to files
  // in the current directory, where they are read back below.
  const std::string command =
      std::string(ZW_BINARY_DIR) + "/zwirbelix-headless " + arguments + " >out.txt 2>err.txt </dev/null";
  const int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256.
  // Anything but a normal exit becomes -1, which no test here expects.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText("out.txt"), fileText("err.txt")};
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// program is started.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(HeadlessProgram, VerifySaysHowARecordedGameCameOut) {
  ScratchDirectory dir;
  std::string text;
  {
    ScratchDirectory gameDir;
    SoakPlayer player(7, 2, "10:00:00");
    // Attached before the player runs, so that the replay holds the games from their first key.
    Recorder recorder(player.machine(), "test");
    player.run();
    text = formatReplay(recorder.replay());
  }
  writeText("game.zwr", text);
  std::string error;
  // Read back from the text, not taken from the recorder, so the library judges the same words
  // that the program gets in its file.
  const auto replay = parseReplay(text, error);
  ASSERT_TRUE(replay) << error;
  // The program without the soak player's sound card: the same as the library says, game by game.
  ScratchDirectory expectedDir;
  const ReplayOutcome expected = verifyReplay(*replay, expectedDir.path().string());
  ASSERT_EQ(expected.games.size(), 2u);
  std::string lines;
  for (const GameOutcome& g : expected.games) lines += outcomeText(g) + "\n";

  // The names given to the program and those checked afterwards are relative, so the current
  // directory must be the one that holds game.zwr.
  std::filesystem::current_path(dir.path());
  const ProgramRun run = headless("--verify game.zwr --frames frames");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, lines);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::exists("frames/frame-0001.png"));
  // The player's own score file is no business of a replay.
  EXPECT_FALSE(std::filesystem::exists("quorz.dat"));
}

TEST(HeadlessProgram, RefusesABadReplayInOneLineWithStatusOne) {
  ScratchDirectory dir;
  struct Case {
    std::string text, line;
  };
  // The third text is given its length, 7, and its literal is split after \x7f because the E that
  // follows would be read as another hex digit.
  const std::vector<Case> cases = {
      {"zwirbelix-replay 2 zwirbelix 9.0\nstart 10:00:00.000000 2026-12-23\n",
       "zwirbelix-headless: bad.zwr: line 1: a replay of format 2, this program reads format 1\n"},
      {"zwirbelix-replay 1 zwirbelix 0.1.0\nstart 10:00:00.000000 2026-12-23\nkey 9 a\nkey 8 b\n",
       "zwirbelix-headless: bad.zwr: line 4: the time goes backwards\n"},
      {std::string("\x7f"
                   "ELF\x02\x01\x01",
                   7),
       "zwirbelix-headless: bad.zwr: line 1: a byte that no replay holds\n"},
  };
  for (const Case& c : cases) {
    // The same file is overwritten for each case, so the expected lines differ in their reason and
    // line number alone.
    writeText("bad.zwr", c.text);
    const ProgramRun run = headless("--verify bad.zwr");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");
  }
  // With nothing to read there is no line to name, so the message goes straight from the file's
  // name to the reason.
  const ProgramRun missing = headless("--verify none.zwr");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zwirbelix-headless: none.zwr: no such file\n");
}

// A PNG of --frames as the animation holds its pictures: true colour.
std::vector<std::uint8_t> rgbOfPng(const std::string& path) {
  std::vector<std::uint8_t> indices, rgb;
  std::array<std::uint32_t, 16> palette{};
  // An unreadable file gives an empty picture, which makes the comparison with a real frame fail.
  if (!readCanvasPng(path, indices, palette)) return rgb;
  for (const std::uint8_t i : indices) {
    // The mask keeps the index inside the palette's 16 entries.
    const Rgb8 c = rgb8Of(palette[i & 15]);
    rgb.insert(rgb.end(), {c.red, c.green, c.blue});
  }
  return rgb;
}

// The title, Escape on the board gives up, the score board, no more games.
constexpr const char* kGivenUp =
    "zwirbelix-replay 1 zwirbelix 0.1.0\nstart 14:00:00.000000 2026-12-23\n"
    "key 1000000 \\x20\nkey 4000000 \\x1b\nkey 20000000 x\nkey 21000000 n\nkey 22000000 n\n";

TEST(HeadlessProgram, ApngHoldsTheReplayedGameAtItsOwnPaceFromFirstToLastFrame) {
  ScratchDirectory dir;
  writeText("game.zwr", kGivenUp);
  // The game's length on the machine's clock, from its first picture to the program's end.
  std::string error;
  // The same text is replayed in the library first, because the hooks there give the times and the
  // number of pictures that the program's files are measured against.
  const auto replay = parseReplay(kGivenUp, error);
  ASSERT_TRUE(replay) << error;
  std::uint64_t firstMicros = 0, endMicros = 0;
  int presents = 0;
  {
    ScratchDirectory gameDir;
    verifyReplay(
        *replay, gameDir.path().string(),
        [&](HeadlessHost& host, Machine&) {
          host.setPresentHook([&](Machine&) {
            // The count goes up at every picture, but the clock is read at the first one alone.
            if (presents++ == 0) firstMicros = host.nowMicros();
          });
        },
        [&](HeadlessHost& host, Machine&) { endMicros = host.nowMicros(); });
  }
  ASSERT_GT(presents, 2);

  const ProgramRun run = headless("--verify game.zwr --frames frames --apng game.png");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Apng apng = readApng(readFile("game.png"));
  ASSERT_EQ(apng.fault, "");
  EXPECT_TRUE(apng.paletted) << "a game's few colours in one palette";
  ASSERT_GT(apng.frames.size(), 2u);
  // --frames writes a file for each picture presented, while the animation joins equal neighbours
  // into one longer frame.
  EXPECT_LT(apng.frames.size(), static_cast<std::size_t>(presents)) << "the title's still moments are merged";
  long totalMillis = 0;
  for (std::size_t i = 0; i < apng.frames.size(); ++i) {
    ASSERT_EQ(apng.frames[i].delayDenominator, 1000);
    // With a denominator of 1000 the numerators are milliseconds and can simply be added up.
    totalMillis += apng.frames[i].delayNumerator;
    if (i > 0) {
      EXPECT_FALSE(apng.frames[i].picture == apng.frames[i - 1].picture) << "frame " << i << " repeats";
    }
  }
  // Each time is cut to whole milliseconds before subtracting. From 1900 to 5100 microseconds that
  // gives 5 - 1 = 4, where dividing the difference would give 3, so the order matters.
  EXPECT_EQ(totalMillis, static_cast<long>(endMicros / 1000 - firstMicros / 1000));
  char last[32];
  // Files are numbered from 1, so the last one bears the number of pictures counted in the
  // library's run.
  std::snprintf(last, sizeof last, "frames/frame-%04d.png", presents);
  ASSERT_TRUE(std::filesystem::exists(last));
  EXPECT_TRUE(apng.frames.front().picture == rgbOfPng("frames/frame-0001.png"));
  EXPECT_TRUE(apng.frames.back().picture == rgbOfPng(last));
}

TEST(HeadlessProgram, AnApngThatCannotBeWrittenIsOneLineAndStatusOne) {
  ScratchDirectory dir;
  writeText("game.zwr", kGivenUp);
  // A directory under the name asked for, so that the output cannot be opened as a file.
  std::filesystem::create_directory("folder");
  struct Case {
    std::string path, line;
  };
  for (const Case& c :
       {Case{"folder", "zwirbelix-headless: cannot open folder: Not a regular file\n"},
        Case{"none/game.png", "zwirbelix-headless: cannot write none/game.png: No such file or directory\n"}}) {
    const ProgramRun run = headless("--verify game.zwr --apng " + c.path);
    EXPECT_EQ(run.status, 1) << c.path;
    EXPECT_EQ(run.err, c.line);
    // The missing parent folder must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists("none"));
  }
}

}  // namespace
}  // namespace zwirbelix::test
