/*
 * Drives the name entry panel with a scripted mouse in virtual time and checks the returned name,
 * the clips, the text on the canvas and the saved score file. A Player queues timed moves and
 * button presses on the headless host; enterPlayerName then runs through them and returns. The
 * expected click counts follow from the order of kLetters, since one click stands for one letter
 * scrolled. The last two tests close the window instead of finishing and look at the record on
 * disk.
 */
#include "scores/name_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/main_screen.h"
#include "platform/unwind.h"
#include "presentation/board.h"
#include "presentation/pictures.h"
#include "scores/ranking.h"
#include "scores/score_records.h"
#include "scores/screen_text.h"
#include "support/golden.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

// Positions count from 1: A is 1, Q 17, the space 27, "<" 34 and the O of "Ok" 35. A lookup takes
// the first match, so an O in a typed text means the letter at 15.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ?.+-*#<Ok";

// The player at the mouse: one action every 0.6 s of virtual time, long
// enough for the clip and the pause an action causes.
class Player {
 public:
  explicit Player(HeadlessHost& host) : host_(host) {}
  static constexpr std::uint64_t kGap = 600'000;

  // Each step is an event of its own, kGap after the one before. These moves do not change index_,
  // so in a script they belong after the last type.
  Player& move(int dx, int times = 1) {
    for (int i = 0; i < times; ++i) next([dx](HeadlessHost& h, std::uint64_t t) { h.moveMouseByAt(t, dx, 0); });
    return *this;
  }
  Player& left(int times = 1) { return move(-20, times); }
  Player& right(int times = 1) { return move(20, times); }
  // The bits are 1 for left, 2 for right and 3 for both. The next action comes at least 0.3 s
  // after the release: a press of 0.1 s advances t_ by 0.6 s, one of 1.5 s by 1.8 s.
  Player& buttons(int bits, std::uint64_t heldMicros = 100'000) {
    host_.setButtonsAt(t_, bits);
    host_.setButtonsAt(t_ + heldMicros, 0);
    t_ += std::max(kGap, heldMicros + kGap / 2);
    return *this;
  }
  Player& pick() { return buttons(1); }
  Player& finish() { return buttons(2); }
  // Scrolls to each character of text in turn and picks it ('<' deletes).
  Player& type(std::string_view text) {
    // From the start, "AN" goes 16 left to A and picks, then 13 right to N and picks; a repeated
    // character needs no move. The text may hold only characters of kLetters.
    for (char ch : text) {
      const int target = static_cast<int>(kLetters.find(ch)) + 1;
      if (target > index_) right(target - index_);
      if (target < index_) left(index_ - target);
      index_ = target;
      pick();
    }
    return *this;
  }
  std::uint64_t end() const { return t_; }

 private:
  void next(const std::function<void(HeadlessHost&, std::uint64_t)>& action) {
    action(host_, t_);
    t_ += kGap;
  }
  HeadlessHost& host_;
  std::uint64_t t_ = 2'000'000;  // the panel is open by then
  int index_ = 17;               // "Q" under the magnifier
};

// The script only queues events, so it has to be complete before enterPlayerName starts the panel.
// The time limit lies 20 s after the last action, which leaves room for clips and pauses.
std::string runNameEntry(ScoreGame& play, const std::function<void(Player&)>& script) {
  Player player(play.host);
  script(player);
  play.host.setTimeLimit(player.end() + 20'000'000);
  return enterPlayerName(play.machine, play.game.mouse, play.game.sound);
}

class NameEntry : public ::testing::Test {
 protected:
  std::string run(const std::function<void(Player&)>& script) { return runNameEntry(play, script); }
  long count(const std::string& clip) const {
    const auto clips = play.clips();
    return std::count(clips.begin(), clips.end(), clip);
  }

  ScoreGame play;
};

// A beep belongs to a pick that changed the name or to the finish, so a refused action shows as a
// missing beep.
struct Case {
  const char* what;
  std::function<void(Player&)> script;
  std::string name;
  int clicks;
  int beeps;  // the finish's included
};

// GoogleTest finds this through the argument's type and prints the description instead of the
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class NameEntryCases : public NameEntry, public ::testing::WithParamInterface<Case> {};

TEST_P(NameEntryCases, ReturnsTheNameWithItsClips) {
  const Case& c = GetParam();
  EXPECT_EQ(run(c.script), c.name);
  EXPECT_EQ(count("click.wav"), c.clicks);
  EXPECT_EQ(count("beep.wav"), c.beeps);
  EXPECT_EQ(play.clips().back(), "beep.wav") << "the finish beeps last";
}

// "ANNA" clicks 16 from Q to A, 13 to N, none for the second N and 13 back; four picks and the
// finish make five beeps. "ABCDEFGH<" clicks 16 to A, 7 on to H and 26 on to "<"; H is refused
// silently, so seven letters, one deletion and the finish make nine beeps. The 12-pixel case adds
// up to -12, 0, 12 and 0, so it never gets further from its start.
INSTANTIATE_TEST_SUITE_P(
    Scripts, NameEntryCases,
    ::testing::Values(
        Case{"right button at once", [](Player& p) { p.finish(); }, "Noname ", 0, 1},
        Case{"a name", [](Player& p) { p.type("ANNA").finish(); }, "ANNA", 16 + 13 + 13, 5},
        Case{"far left stops at A", [](Player& p) { p.left(20).pick().finish(); }, "A", 16, 2},
        Case{"far right stops at the O of Ok, which finishes", [](Player& p) { p.right(20).pick().pick().finish(); },
             "Noname ", 18, 1},
        Case{"delete on an empty name does nothing", [](Player& p) { p.type("<").finish(); }, "Noname ", 17, 1},
        Case{"an eighth character is ignored", [](Player& p) { p.type("QQQQQQQQ").finish(); }, "QQQQQQQ", 0, 8},
        Case{"delete after eight removes the seventh", [](Player& p) { p.type("ABCDEFGH<").finish(); }, "ABCDEF",
             16 + 7 + 26, 9},
        Case{"only spaces give an empty name", [](Player& p) { p.type("  ").finish(); }, "", 10, 3},
        Case{"leading spaces removed", [](Player& p) { p.type(" B?").finish(); }, "B?", 10 + 25 + 26, 4},
        Case{"both buttons pick nothing and do not finish", [](Player& p) { p.buttons(3, 1'000'000).pick().finish(); },
             "Q", 0, 2},
        Case{"12 pixels either side do not scroll",
             [](Player& p) { p.move(-12).move(12).move(12).move(-12).pick().finish(); }, "Q", 0, 2}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST_F(NameEntry, MovesDuringAClipScrollByOneCharacterAtMost) {
  const std::string name = run([this](Player& p) {
    p.pick();  // "Q", then a beep and a pause of 0.3 s
    // The start value of Player's t_ is repeated here: the moves fall 30, 60 and 90 ms after the
    // press. Together they are 60 pixels, three letters if each were taken.
    for (int i = 1; i <= 3; ++i) play.host.moveMouseByAt(2'000'000 + 30'000 * i, -20, 0);
    p.pick().finish();
  });
  EXPECT_EQ(name, "QP");
  EXPECT_EQ(count("click.wav"), 1);
}

TEST_F(NameEntry, HoldingTheLeftButtonRepeatsAfterEveryBeepAndPause) {
  const std::string name = run([](Player& p) { p.buttons(1, 1'500'000).finish(); });
  std::vector<std::uint64_t> beeps;
  // Nothing scrolls here, so the log holds beeps alone: one for each Q and a last one for the
  // finish.
  for (const ClipRecord& clip : play.machine.clipLog) beeps.push_back(clip.startMicros);
  ASSERT_GE(beeps.size(), 3u);
  EXPECT_EQ(name, std::string(beeps.size() - 1, 'Q')) << "one character after every beep but the finish's";
  // The last interval is left out, because the finish comes from the right button and not from the
  // repeat.
  for (std::size_t i = 1; i + 1 < beeps.size(); ++i) EXPECT_GE(beeps[i] - beeps[i - 1], 300'000u);
}

// Left alone, the open panel sleeps until the player's hand moves: a minute
// of it is a handful of idles, where one at every clock tick would be 1092.
TEST_F(NameEntry, LeftAloneItSleepsUntilThePlayerMoves) {
  constexpr std::uint64_t kSecond = 1'000'000;
  std::uint64_t from = 0, to = 0;
  // The idle counter is read at 5 s and again at 65 s, before the right button ends the panel at
  // 66 s. The move at 35 s lies between the two, so waking up is part of the count.
  play.host.at(5 * kSecond, [&](Machine&) { from = play.host.idles(); });
  play.host.moveMouseByAt(35 * kSecond, 20, 0);  // one letter on
  play.host.at(65 * kSecond, [&](Machine&) { to = play.host.idles(); });
  play.host.setButtonsAt(66 * kSecond, 2);
  play.host.setTimeLimit(90 * kSecond);
  enterPlayerName(play.machine, play.game.mouse, play.game.sound);
  EXPECT_EQ(count("click.wav"), 1) << "the move was taken";
  EXPECT_LT(to - from, 50u);
}

TEST_F(NameEntry, NameStaysCentredAsItGrowsAndShrinks) {
  // Indexed by the length of the name; entry 0 is not used, as each script leaves at least one
  // letter. Three letters fill columns 38 to 40, seven fill 36 to 42.
  constexpr int kStart[8] = {40, 40, 39, 38, 38, 38, 37, 36};
  const std::string full = "ABCDEFG";
  // Every length on the way up, and on the way down by deleting.
  std::vector<std::string> steps;
  for (std::size_t n = 1; n <= 7; ++n) steps.push_back(full.substr(0, n));
  // For n = 4 this is all seven letters and three "<", so the columns of the longer name must have
  // been blanked again.
  for (std::size_t n = 6; n >= 1; --n) steps.push_back(full + std::string(7 - n, '<'));
  for (const std::string& typed : steps) {
    SCOPED_TRACE(typed);
    // Player's times are absolute and begin at 2 s, so each text needs a host whose clock has not
    // run yet.
    ScoreGame fresh;
    const std::string name = runNameEntry(fresh, [&](Player& p) { p.type(typed).finish(); });
    // Columns 30 to 50 of row 18: the name at its start column, blanks around it.
    std::string expected(21, ' ');
    expected.replace(static_cast<std::size_t>(kStart[name.size()] - 30), name.size(), name);
    EXPECT_EQ(textAt(fresh.game.canvas, 18, 30, 21), expected);
  }
}

TEST_F(NameEntry, GoldenPanelOverTheMainScreen) {
  Game& g = play.game;
  g.canvas.resetCanvas();
  g.pictures = loadGameGraphics(g.canvas);
  g.layout = drawBoard(g.canvas, g.pictures);
  g.scoreTable(1) = entry("QUA-PIX", " 9 50", "7", "0");
  showBestEntryAndLabels(g.canvas, g.scoreTable);
  // Ends with "M" under the magnifier, the strip shifted four to the right.
  EXPECT_EQ(run([](Player& p) { p.type("ANNA").right(12).finish(); }), "ANNA");
  EXPECT_EQ(textAt(g.canvas, 15, 39, 1), "M");
  EXPECT_TRUE(matchesGolden(g.canvas, "name_entry.png"));
}

// Closing the window during the name entry saves the placed game with the
// name picked so far, as "Ok" would, and then ends the program.
TEST(NameEntryClosed, SavesThePlacedGameWithTheNameSoFarThenEnds) {
  struct Case {
    const char* what;
    std::function<void(Player&)> script;
    std::uint64_t closeAtMicros;  // 0: after the script
    // Padded to seven characters, as in the file. A name of spaces alone is saved as spaces and
    // not as "Noname ".
    std::string name;
  };
  const std::vector<Case> cases{
      {"after two letters", [](Player& p) { p.type("AN"); }, 0, "AN     "},
      {"after a letter and a move", [](Player& p) { p.type("B").right(2); }, 0, "B      "},
      {"while the panel opens", [](Player&) {}, 500'000, "Noname "},
      {"after only spaces", [](Player& p) { p.type("  "); }, 0, "       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory dir;
    ScoreGame play;
    loadScoreTable(play.machine, play.table());
    const std::string before = readFile(kScoreFileName);
    const FinishedGame game{.minutes = 2, .seconds = 5, .won = true, .currentRow = 3};
    Player player(play.host);
    c.script(player);
    // The flag is set from a host callback, so the closing arrives while the panel is running. At
    // 0.5 s the panel is not open yet.
    play.host.at(c.closeAtMicros ? c.closeAtMicros : player.end(), [](Machine& m) { m.quitRequested = true; });
    play.host.setTimeLimit(player.end() + 20'000'000);
    // Stays -1 if the ranking returns normally, so the check for 0 also shows that ProgramExit was
    // thrown.
    int status = -1;
    try {
      rankFinishedGame(play.machine, play.game.mouse, play.game.sound, play.table(), game);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 0) << "the program ends, as closing the window does";
    const std::string saved = readFile(kScoreFileName);
    // A record has 25 bytes: name 7, date 10, time 5, attempts 2, outcome 1. The old records 1 to
    // 9, 225 bytes, follow the new one, and the tenth drops out.
    EXPECT_EQ(saved.substr(0, 25), record(c.name, kToday, " 2 05", " 3", "1"));
    EXPECT_EQ(saved.substr(25), before.substr(0, 225)) << "the others moved down one place";
  }
}

// The same in a whole game on the headless host: won, "Q" picked, the window closed.
TEST(NameEntryClosed, AWholeGameClosedInTheNameEntryKeepsItsPlace) {
  test::Scenario play;
  play.startAt("14:00:00").pressKey(" ").untilInputLoop();
  const GameState& s = play.state();
  play.fillRow({s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)}).submitRow();
  play.runFor(15);
  // Marked just before the pick, so that the clips of the won game do not count and the one
  // awaited is the beep.
  const std::size_t mark = play.mark();
  play.click(320, 200, 1);
  play.runUntil([&] { return play.clipsSince(mark).size() == 1; });
  play.runFor(1);
  play.machine().quitRequested = true;
  EXPECT_EQ(play.untilProgramEnds(), 0);
  EXPECT_EQ(play.clipsSince(mark), test::Scenario::Clips{"beep.wav"}) << "no score board, no prompt";
  const std::string saved = readFile(play.directory() / kScoreFileName);
  ASSERT_EQ(saved.size(), 250u);
  EXPECT_EQ(saved.substr(0, 7), "Q      ");
  // Offset 22 skips name, date and time and leaves the attempts " 1" and the outcome "1".
  EXPECT_EQ(saved.substr(22, 3), " 11");
}

}  // namespace
}  // namespace zwirbelix::test
