// A pause holds the machine's time: the same game played with and without a
// minute of pause in the middle shows and records the same times, and a clip
// stopped half-way plays its second half afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "support/files.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Row = std::array<int, 4>;
constexpr std::uint64_t kMinuteMicros = 60'000'000;

Row codeOf(Scenario& play) {
  const GameState& s = play.state();
  return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
}

// The code turned by one place: four colours right, none in place.
Row turned(const Row& code) { return {code[1], code[2], code[3], code[0]}; }

// Leaves the host's time this far ahead of the machine's.
std::uint64_t pausedMicros(Scenario& play) { return play.host().hostMicros() - play.host().nowMicros(); }

struct Played {
  int redColumnsAfterPause = 0;
  int redColumnsAtWin = 0;
  std::vector<double> ticks;
  std::string scoreRecord;
  std::uint64_t pausedMicros = 0;
};

// A game won in row 2 with 80 s of play between the rows; with a pause, a
// minute of it 40 s in.
Played playWon(std::optional<std::uint64_t> pause) {
  Scenario play;
  play.startAt("14:00:00").pressKey(" ").untilInputLoop();
  const Row code = codeOf(play);
  play.fillRow(turned(code)).submitRow();
  play.runFor(40);
  Played played;
  if (pause) play.host().pause(*pause);
  play.runFor(40);
  played.redColumnsAfterPause = play.redColumns();
  play.fillRow(code).submitRow();
  played.redColumnsAtWin = play.redColumns();
  // Name entry: "Q" under the magnifier, then the right button.
  const std::size_t mark = play.mark();
  play.click(320, 200, 1).runUntil([&] { return play.clipsSince(mark).size() == 1; });
  play.click(320, 200, 2).runUntil([&] { return play.clipsSince(mark).size() == 2; });
  play.pressKey("x").pressKey("N");
  EXPECT_EQ(play.untilProgramEnds(), 0);
  played.ticks = play.tickTimes();
  played.scoreRecord = readFile(play.directory() / "quorz.dat").substr(0, 25);
  played.pausedMicros = pausedMicros(play);
  return played;
}

TEST(Pause, AMinuteOfPauseMovesNeitherTheTimeBarNorTheRecordedTime) {
  const Played plain = playWon(std::nullopt);
  const Played paused = playWon(kMinuteMicros);
  EXPECT_EQ(paused.pausedMicros, kMinuteMicros) << "the pause did not happen";
  EXPECT_GT(plain.redColumnsAfterPause, 0) << "the time bar never moved: the check sees nothing";
  EXPECT_EQ(paused.redColumnsAfterPause, plain.redColumnsAfterPause);
  EXPECT_EQ(paused.redColumnsAtWin, plain.redColumnsAtWin);
  EXPECT_EQ(paused.ticks, plain.ticks) << "the clock event came at other moments of the game";
  EXPECT_EQ(paused.scoreRecord, plain.scoreRecord) << "the elapsed time recorded";
  EXPECT_EQ(plain.scoreRecord.substr(0, 1), "Q");
}

// The clips of one scored row, a minute of pause half-way through the first
// answer (the colours' count) when asked.
std::vector<Scenario::ClipAt> scoreARow(bool pause, std::uint64_t& blockEndAtHalf, std::uint64_t& halfWayMicros) {
  Scenario play;
  play.startAt("14:00:00").pressKey(" ").untilInputLoop();
  play.fillRow(turned(codeOf(play)));
  const std::size_t mark = play.mark();
  const CheckButton& button = play.game().layout.checkButtons(1);
  play.click(320, button.y + 8);
  play.runUntil([&] { return play.clipsSince(mark).size() == 2; });
  const Scenario::ClipAt answer = play.clipTimesSince(mark)[1];
  EXPECT_EQ(answer.name, "4richti.wav");
  const double halfWay = answer.at + Scenario::clipSeconds(answer.name) / 2;
  play.runUntil([&] { return play.now() >= halfWay; });
  blockEndAtHalf = play.machine().pc.io.card().blockEndMicros();
  halfWayMicros = play.host().nowMicros();
  if (pause) play.host().pause(kMinuteMicros);
  play.runUntil([&] { return play.clipsSince(mark).size() == 3; });
  EXPECT_EQ(pausedMicros(play), pause ? kMinuteMicros : 0);
  play.untilInputLoop();
  return play.clipTimesSince(mark);
}

TEST(Pause, AClipPausedHalfWayPlaysItsSecondHalfAfter) {
  std::uint64_t plainEnd = 0, plainHalf = 0, pausedEnd = 0, pausedHalf = 0;
  const auto plain = scoreARow(false, plainEnd, plainHalf);
  const auto paused = scoreARow(true, pausedEnd, pausedHalf);
  // Half of the clip was still to come when the pause began, and all of it
  // played: the next clip starts where it did without the pause.
  EXPECT_EQ(pausedHalf, plainHalf);
  EXPECT_EQ(pausedEnd, plainEnd);
  EXPECT_GT(plainEnd, plainHalf);
  EXPECT_EQ(paused, plain);
  ASSERT_GE(plain.size(), 3u);
  EXPECT_GE(plain[2].at, plain[1].at + Scenario::clipSeconds(plain[1].name));
}

}  // namespace
}  // namespace zwirbelix::test
