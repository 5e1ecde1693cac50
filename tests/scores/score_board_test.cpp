/*
 * Runs the score board, the question for another game and the farewell on the headless host, and
 * checks text, palette, clips and the way each ends. Board and prompt share one CycleRun, so the
 * colour cycling goes on from one to the other, and the tests follow its set and step count. Keys
 * are queued beforehand, timed on the host's clock or pressed from an idle hook. A new game and
 * the end of the program both arrive as exceptions, Restart and ProgramExit, which the tests
 * catch.
 */
#include "scores/score_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/endings.h"
#include "game/start_up.h"
#include "mouse/mouse.h"
#include "platform/clock.h"
#include "platform/unwind.h"
#include "presentation/data_tables.h"
#include "presentation/title_screen.h"
#include "scores/score_records.h"
#include "scores/screen_text.h"
#include "support/golden.h"

namespace zwirbelix::test {
namespace {

class ScoreBoard : public ::testing::Test {
 protected:
  ScoreBoard() {
    loadCycleTables(play.game.cycling);
    loadScoreTable(play.machine, play.table());
    // Copied before any step has turned the colours, as the reference for the tests of the
    // cycling.
    loaded = play.game.cycling.colours;
  }
  GameState& state() { return play.game.state; }
  CycleSets& cycling() { return play.game.cycling; }
  CycleRun& run() { return play.game.boardCycle; }
  // Presses key once the cycling has done `steps` steps in set `set`.
  void pressWhen(int set, int steps, std::string key) {
    // The step count can stay the same over several idles; done keeps the key from being pressed
    // more than once.
    play.host.setIdleHook([this, set, steps, key, done = false](Machine& m) mutable {
      if (!done && run().set == set && run().steps == steps) {
        m.keyboard.press(key);
        done = true;
      }
    });
  }

  ScratchDirectory dir;
  ScoreGame play;
  decltype(CycleSets::colours) loaded;
};

TEST_F(ScoreBoard, KeyQueuedByAnEarlierPauseEndsTheWaitAtOnce) {
  // The pointer is shown first, so that the last check proves that the board hid it.
  showMousePointer(play.game.machine, play.game.mouse);
  ASSERT_TRUE(play.machine.pc.mouse.visible());
  play.machine.keyboard.press(" ");
  showScoreBoard(play.machine, play.game.mouse, play.game.cycling, play.game.boardCycle, play.game.scoreTable);
  // Even with a key waiting, the loop does one step before it ends.
  EXPECT_EQ(run().steps, 1);
  EXPECT_TRUE(play.machine.keyboard.queue.empty()) << "the key is consumed";
  EXPECT_FALSE(play.machine.pc.mouse.visible());
}

TEST_F(ScoreBoard, ShowsTheTenEntriesInColumns) {
  play.table()(1) = entry("ANNA", " 3 07", " 4", "1");
  play.machine.keyboard.press(" ");
  showScoreBoard(play.machine, play.game.mouse, play.game.cycling, play.game.boardCycle, play.game.scoreTable);
  const Canvas& c = play.game.canvas;
  // Rows are 20 pixels apart: entry 1 is at y 150, entry 9 at 310 and entry 10 at 330.
  EXPECT_EQ(largeTextAt(c, 120, 150, 5, 14), "  1 .");
  EXPECT_EQ(largeTextAt(c, 190, 150, 7, 14), "ANNA   ");
  EXPECT_EQ(largeTextAt(c, 278, 150, 5, 14), " 3 07");
  EXPECT_EQ(largeTextAt(c, 370, 150, 2, 14), "4 ") << "attempts without their spaces";
  EXPECT_EQ(largeTextAt(c, 420, 150, 10, 14), kToday);
  // Entries 9 and 10: five characters each, the full stop at the same x.
  EXPECT_EQ(largeTextAt(c, 120, 310, 6, 14), "  9 . ");
  EXPECT_EQ(largeTextAt(c, 120, 330, 6, 14), " 10 . ");
  EXPECT_EQ(largeTextAt(c, 370, 330, 2, 14), "7 ") << "a default entry's \"7 \" shows as 7";
}

TEST_F(ScoreBoard, CyclingChangesSetAfter150StepsAndCarriesIntoThePrompt) {
  // The board ends after 37 steps of set 1; the prompt goes on from there.
  pressWhen(1, 37, "x");
  showScoreBoard(play.machine, play.game.mouse, play.game.cycling, play.game.boardCycle, play.game.scoreTable);
  ASSERT_EQ(run().set, 1);
  const int boardSteps = run().steps;
  // The prompt has to do the other 113 steps of set 1 before set 2 begins. If it counted from 0
  // again, set 1 would have turned 187 times and its colours would stand seven places off.
  pressWhen(2, 5, "n");
  EXPECT_THROW(playAgainOrFarewell(play.game), ProgramExit);
  // Set 1 turned 150 times in all, a whole number of turns of its ten colours.
  EXPECT_EQ(cycling().colours[1], loaded[1]) << "set 1 turned " << boardSteps << " on the board";
  EXPECT_NE(cycling().colours[2], loaded[2]);
}

TEST_F(ScoreBoard, PaletteStepTurnsOneSetAndSwitchesAfter150) {
  run().set = 1;
  run().steps = 0;
  const auto& entries = cycling().entries[1];
  for (int step = 1; step <= 150; ++step) {
    cycleStep(play.machine, cycling(), run());
    const auto& colours = cycling().colours[1];
    for (std::size_t k = 1; k <= 10; ++k) {
      // Step 1 brings the loaded colour 2 to place 1 and colour 1 to place 10; after ten steps the
      // order is as loaded. The - 1 and + 1 keep the places within 1 to 10.
      ASSERT_EQ(colours[k], loaded[1][(k - 1 + static_cast<std::size_t>(step)) % 10 + 1]) << step;
      ASSERT_EQ(play.game.canvas.paletteEntry(entries[k]), static_cast<PaletteValue>(colours[k])) << step;
    }
    // Step 150 still turns set 1 and only then hands over to set 2, with the count back at 0.
    EXPECT_EQ(run().set, step < 150 ? 1 : 2);
  }
  EXPECT_EQ(run().steps, 0);
  EXPECT_EQ(cycling().colours[2], loaded[2]) << "only the set in use turns";
}

struct Answer {
  std::string boardKey;           // ends the board's wait only
  std::vector<std::string> keys;  // pressed at the prompt, in order
  bool restarts;
};
// Keys written out, so that every case has its own readable name.
std::string spelled(const std::string& key) {
  // A key of two characters starts with a zero byte, which cannot be read in a test's output, so
  // it is spelled out.
  std::string out;
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0)
      out += "NUL-";
    else if (u == 0x1b)
      out += "Esc";
    else if (u == ' ')
      out += "Space";
    else
      out += c;
  }
  return out;
}
void PrintTo(const Answer& a, std::ostream* os) {
  *os << "board " << spelled(a.boardKey) << ", then";
  for (const std::string& key : a.keys) *os << ' ' << spelled(key);
}

class PlayAgain : public ScoreBoard, public ::testing::WithParamInterface<Answer> {};

TEST_P(PlayAgain, AnswersRestartOrEnd) {
  const Answer& a = GetParam();
  // Queued before the board opens, so the board takes it and the prompt must not see it as an
  // answer.
  play.machine.keyboard.press(a.boardKey);
  showScoreBoard(play.machine, play.game.mouse, play.game.cycling, play.game.boardCycle, play.game.scoreTable);
  // Read after the board has ended, so the first answer comes 2.3 s into the prompt and further
  // ones 0.3 s apart.
  std::uint64_t at = play.host.nowMicros() + 2'000'000;
  for (const std::string& key : a.keys) play.host.pressKeyAt(at += 300'000, key);
  // The prompt leaves by one of two exceptions. On a restart status keeps its -1, so the checks
  // also notice if it returned normally.
  bool restarted = false;
  int status = -1;
  try {
    playAgainOrFarewell(play.game);
  } catch (const Restart&) {
    restarted = true;
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(restarted, a.restarts);
  EXPECT_EQ(status, a.restarts ? -1 : 0);
  EXPECT_EQ(play.clips(), (std::vector<std::string>{"einneues.wav", a.restarts ? "aufgehts.wav" : "okay.wav"}));
}

// The length has to be given: built from the literal alone, the string would end at the leading
// zero byte and be empty.
const std::string kArrowUp("\0H", 2);
const std::string kTwoCharacterY("\0Y", 2);
const std::string kTwoCharacterN("\0N", 2);

// The board keys "N" and "Y" are followed by the opposite answer, to show that they do not carry
// over. Other keys leave the prompt waiting, and so do the two-character keys with Y or N in them:
// if kTwoCharacterN counted as "N", the program would end before "y" could restart it.
INSTANTIATE_TEST_SUITE_P(Keys, PlayAgain,
                         ::testing::Values(Answer{" ", {"Y"}, true}, Answer{" ", {"y"}, true},
                                           Answer{" ", {"N"}, false}, Answer{" ", {"n"}, false},
                                           Answer{" ", {"\x1b"}, false}, Answer{"N", {"y"}, true},
                                           Answer{"Y", {"n"}, false},
                                           Answer{" ", {"x", kArrowUp, kTwoCharacterN, "y"}, true},
                                           Answer{" ", {kTwoCharacterY, "q", "N"}, false}));

TEST_F(ScoreBoard, PromptAsksWhileItWaits) {
  play.machine.keyboard.press(" ");
  showScoreBoard(play.machine, play.game.mouse, play.game.cycling, play.game.boardCycle, play.game.scoreTable);
  // "y" as soon as the question has begun.
  play.host.setIdleHook([](Machine& m) {
    // One logged clip means that the question has started and no answer has been taken; the empty
    // queue keeps a second "y" from piling up.
    if (m.clipLog.size() == 1 && m.keyboard.queue.empty()) m.keyboard.press("y");
  });
  EXPECT_THROW(playAgainOrFarewell(play.game), Restart);
  ASSERT_EQ(play.clips(), (std::vector<std::string>{"einneues.wav", "aufgehts.wav"}));
  EXPECT_LT(play.machine.clipLog[1].startMicros - play.machine.clipLog[0].startMicros, 300'000u)
      << "answered while the question still plays";
}

TEST_F(ScoreBoard, GoldenBoardWithItsPrompt) {
  play.table()(1) = entry("ANNA", " 3 07", " 4", "1");
  play.table()(2) = entry("BERT", " 5 42", " 6", "1");
  play.table()(3) = entry("CLARA", " 9 12", " 7", " 0");
  play.machine.keyboard.press(" ");
  showScoreBoard(play.machine, play.game.mouse, play.game.cycling, play.game.boardCycle, play.game.scoreTable);
  // The key comes 1.5 s later, so that the prompt is on the canvas when the picture is compared.
  play.host.pressKeyAt(play.host.nowMicros() + 1'500'000, "y");
  EXPECT_THROW(playAgainOrFarewell(play.game), Restart);
  EXPECT_TRUE(matchesGolden(play.game.canvas, "score_board.png"));
}

TEST_F(ScoreBoard, FarewellShowsCreditsOnDefaultColoursForTenSecondsOrUntilAKey) {
  for (const bool key : {false, true}) {
    SCOPED_TRACE(key ? "ended by a key" : "waited out");
    ScoreGame run;
    Canvas& c = run.game.canvas;
    // Entry 13 is changed and the canvas filled with colour 5, so default colours and blank text
    // below can only come from the farewell itself.
    c.setPaletteEntry(13, paletteValue(27, 16, 0));
    c.fillBox(0, 0, 639, 479, 5);
    if (key) run.host.pressKeyAt(2'000'000, "x");
    int status = -1;
    try {
      showFarewell(run.machine);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 0);
    // The host is new and its clock starts at 0, so the present time is the time the farewell
    // took.
    const std::uint64_t took = run.host.nowMicros();
    // A key at 2 s must end the wait within 0.1 s; without a key, the ten seconds may fall short
    // by 0.1 s at most.
    EXPECT_TRUE(key ? took < 2'100'000 : took >= 9'900'000) << took;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.paletteEntry(i), Canvas::defaultPaletteEntry(i));
    EXPECT_EQ(textAt(c, 6, 31, 17), "Z W I R B E L I X");
    EXPECT_EQ(textAt(c, 8, 28, 33), "(c) 2026 the Zwirbelix developers");
    EXPECT_EQ(textAt(c, 10, 22, 37), "Zwirbelix, Am Spielbrett 7, Nirgendwo");
    EXPECT_EQ(textAt(c, 12, 23, 29), "E-Mail: zwirbelix@example.org");
    EXPECT_EQ(textAt(c, 20, 1, 80), std::string(80, ' ')) << "the rest is cleared";
  }
}

}  // namespace
}  // namespace zwirbelix::test
