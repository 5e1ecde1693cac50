// The day's code: drawn from the date alone, kept out of the ten best, one
// scored game a day in the daily record.
#include "game/daily.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Row = std::array<int, 4>;
using std::chrono::year_month_day;
constexpr year_month_day kDay = std::chrono::year{2027} / 1 / 5;

Row codeOf(Scenario& play) {
  const GameState& s = play.state();
  return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
}

Row codeAt(const std::string& timeOfDay, std::optional<year_month_day> daily) {
  Scenario play;
  play.withGameOptions({.dailyDate = daily}).startAt(timeOfDay).pressKey(" ").untilInputLoop();
  Row code = codeOf(play);
  play.stop();
  return code;
}

TEST(DailyCode, OneCodeADayAtAnyTimeAndAnotherTheNextDay) {
  const Row morning = codeAt("03:00:00", kDay);
  EXPECT_EQ(codeAt("21:47:13", kDay), morning);
  const year_month_day next = std::chrono::year{2027} / 1 / 6;
  EXPECT_NE(codeAt("03:00:00", next), morning);
  EXPECT_EQ(codeAt("12:00:00", next), codeAt("23:59:00", next));
  // Four different colours of seven, as always.
  for (int a = 0; a < 4; ++a) {
    EXPECT_GE(morning[a], 1);
    EXPECT_LE(morning[a], 7);
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(morning[a], morning[b]);
  }
  // Without the option the clock still draws the code.
  EXPECT_NE(codeAt("03:00:00", std::nullopt), codeAt("21:47:13", std::nullopt));
}

// The page's test plays this day's code and checks it against this value.
TEST(DailyCode, TheCodeOfOneDay) { EXPECT_EQ(codeAt("03:00:00", kDay), (Row{5, 6, 2, 3})); }

TEST(DailyCode, ResultLines) {
  EXPECT_EQ(dailyResultLine(kDay, true, 4, 2, 31), "Zwirbelix 2027-01-05 · 4 rows · 2:31");
  EXPECT_EQ(dailyResultLine(kDay, true, 1, 0, 9), "Zwirbelix 2027-01-05 · 1 row · 0:09");
  EXPECT_EQ(dailyResultLine(kDay, false, 0, 10, 30), "Zwirbelix 2027-01-05 · not solved · 10:30");
  EXPECT_EQ(dailySquaresLine({{0, 0}, {3, 1}, {4, 4}}), "⬛ 🟩🟥🟥 🟩🟩🟩🟩");
}

// Two games won on the same day in one run: the first is recorded, the second
// played but not; the ten best's file is never written.
TEST(DailyCode, OneScoredGameADayAndTheTenBestUntouched) {
  Scenario play;
  play.withGameOptions({.dailyDate = kDay}).startAt("10:00:00").pressKey(" ").untilInputLoop();
  const Row code = codeOf(play);
  // The score table as the start left it (made when missing): the day's games must not change it.
  const std::filesystem::path tenBest = play.directory() / "quorz.dat";
  const std::string tenBestBefore = std::filesystem::exists(tenBest) ? readFile(tenBest) : "";
  const Row turned{code[1], code[2], code[3], code[0]};
  play.fillRow(turned).submitRow();
  EXPECT_EQ(play.state().rowScores.size(), 1u);
  EXPECT_EQ(play.state().rowScores[0].colours, 4);
  EXPECT_EQ(play.state().rowScores[0].places, 0);
  play.fillRow(code).submitRow();
  EXPECT_TRUE(play.state().gameWon);
  play.runFor(5).pressKey("x").pressKey("Y").pressKey(" ").untilInputLoop();
  EXPECT_EQ(codeOf(play), code);
  play.fillRow(code).submitRow();
  play.runFor(5).pressKey("x").pressKey("N");
  EXPECT_EQ(play.untilProgramEnds(), 0);
  const std::string record = readFile(play.directory() / kDailyRecordName);
  EXPECT_EQ(record.substr(0, 13), "2027-01-05 2 ");
  EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1);
  EXPECT_EQ(std::filesystem::exists(tenBest) ? readFile(tenBest) : "", tenBestBefore);
}

}  // namespace
}  // namespace zwirbelix::test
