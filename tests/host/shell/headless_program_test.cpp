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

#include "host/shell/recorder.h"
#include "replay_verify.h"
#include "support/files.h"
#include "support/soak_player.h"

namespace zwirbelix::test {
namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ProgramRun headless(const std::string& arguments) {
  const std::string command =
      std::string(ZW_BINARY_DIR) + "/zwirbelix-headless " + arguments + " >out.txt 2>err.txt </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, fileText("out.txt"), fileText("err.txt")};
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(HeadlessProgram, VerifySaysHowARecordedGameCameOut) {
  ScratchDirectory dir;
  std::string text;
  {
    ScratchDirectory gameDir;
    SoakPlayer player(7, 2, "10:00:00");
    Recorder recorder(player.machine(), "test");
    player.run();
    text = formatReplay(recorder.replay());
  }
  writeText("game.zwr", text);
  std::string error;
  const auto replay = parseReplay(text, error);
  ASSERT_TRUE(replay) << error;
  // The program without the soak player's sound card: the same as the library says, game by game.
  ScratchDirectory expectedDir;
  const ReplayOutcome expected = verifyReplay(*replay, expectedDir.path().string());
  ASSERT_EQ(expected.games.size(), 2u);
  std::string lines;
  for (const GameOutcome& g : expected.games) lines += outcomeText(g) + "\n";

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
    writeText("bad.zwr", c.text);
    const ProgramRun run = headless("--verify bad.zwr");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, c.line);
    EXPECT_EQ(run.out, "");
  }
  const ProgramRun missing = headless("--verify none.zwr");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zwirbelix-headless: none.zwr: no such file\n");
}

}  // namespace
}  // namespace zwirbelix::test
