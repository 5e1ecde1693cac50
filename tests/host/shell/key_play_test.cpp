// Keyboard play on the real game, key press by key press as a player makes
// them: F6 turns it on, and a code that takes five rows to find is found and
// the name typed without touching the mouse, in few presses.
#include "host/shell/key_play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "host/shell/window_keys.h"
#include "support/files.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Row = std::array<int, 4>;

// What a row scores against a code, as the board shows it: the colours it
// shares with the code wherever they stand, and those in their place.
Scenario::Feedback scored(const Row& guess, const Row& code) {
  Scenario::Feedback f;
  for (int i = 0; i < 4; ++i) {
    f.colours += std::find(code.begin(), code.end(), guess[i]) != code.end();
    f.places += guess[i] == code[i];
  }
  return f;
}

std::vector<Row> everyCode() {
  std::vector<Row> codes;
  for (int a = 1; a <= 7; ++a)
    for (int b = 1; b <= 7; ++b)
      for (int c = 1; c <= 7; ++c)
        for (int d = 1; d <= 7; ++d)
          if (a != b && a != c && a != d && b != c && b != d && c != d) codes.push_back({a, b, c, d});
  return codes;
}

class KeyPlayGame : public ::testing::Test {
 protected:
  void SetUp() override {
    play.startAt("14:00:00");
    // The host's part at every pass over its events, as the desktop does it.
    play.watchEveryIdle([this] {
      keys.beforeEvents(play.machine().pc.mouse, play.host().hostMicros());
      keys.afterEvents(play.machine().play, play.machine().pc.mouse);
    });
  }

  // One key pressed and let go, as a host reads it; the game runs until it
  // has done what the key asked and waits for the player again.
  void press(const std::string& name) {
    ++presses;
    if (const auto entry = std::find_if(kWindowKeys.begin(), kWindowKeys.end(),
                                        [&](const WindowKeyEntry& e) { return e.name == name; });
        entry != kWindowKeys.end()) {
      ASSERT_EQ(entry->action, WindowAction::keyboardPlay) << name;
      keys.setOn(!keys.on());
      return;
    }
    PlayKeyPress key;
    std::string gameKey = name;
    if (name == "Left") {
      key.key = PlayKey::left;
    } else if (name == "Right") {
      key.key = PlayKey::right;
    } else if (name == "Down") {
      key.key = PlayKey::down;
    } else if (name == "Space") {
      key.key = PlayKey::space;
      gameKey = " ";
    } else if (name == "Enter") {
      key.key = PlayKey::enter;
      gameKey = "\r";
    } else if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
      key = {PlayKey::digit, name[0] - '0'};
    } else if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
      key = {PlayKey::typed, name[0]};
    } else {
      FAIL() << "no such key in this test: " << name;
    }
    PlayView& view = play.machine().play;
    pc::MouseDriver& mouse = play.machine().pc.mouse;
    if (!keys.onKey(key, view, mouse)) play.pressKey(gameKey);  // the game's key as ever
    key.down = false;
    keys.onKey(key, view, mouse);
    // Whatever the key set going ends, and the next key is pressed the moment
    // the game waits again: a quick player loses nothing.
    play.runUntil([&] { return keys.moves().idle() && (view.ready || view.screen == PlayScreen::other); }, 120);
  }
  // A key pressed and let go and nothing run: the next may follow at once.
  void pressNow(const std::string& name) {
    PlayKeyPress key;
    if (name == "Down") {
      key.key = PlayKey::down;
    } else if (name == "Enter") {
      key.key = PlayKey::enter;
    } else {
      ASSERT_TRUE(name.size() == 1 && name[0] >= '1' && name[0] <= '7') << name;
      key = {PlayKey::digit, name[0] - '0'};
    }
    PlayView& view = play.machine().play;
    ASSERT_TRUE(keys.onKey(key, view, play.machine().pc.mouse)) << name << " is keyboard play's";
    key.down = false;
    keys.onKey(key, view, play.machine().pc.mouse);
  }
  void place(int colour, int column) {
    press(std::to_string(colour));
    // From where the picked peg stands, as the player sees it, over to its column.
    for (int at = play.state().carrierColumn; at != column; at += at < column ? 1 : -1)
      press(at < column ? "Right" : "Left");
    ASSERT_EQ(play.state().carrierColumn, column);
    press("Down");
  }
  Row code() {
    const GameState& s = play.state();
    return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
  }

  Scenario play;
  KeyPlay keys;
  int presses = 0;
};

TEST_F(KeyPlayGame, FiveRowsOfConsistentGuessesWinAndTheNameIsTypedInAtMost80Presses) {
  press("F6");
  EXPECT_TRUE(keys.on());
  press("Space");  // the title's key, the game's own
  play.untilInputLoop();
  const Row secret = code();
  // Each guess could be the code after what the rows before it showed, and
  // leaves the most codes still possible: the code comes out in row 5.
  std::vector<Row> possible = everyCode();
  for (int row = 1; row <= 5; ++row) {
    Row guess = secret;
    if (row < 5) {
      std::size_t most = 0;
      for (const Row& g : possible) {
        if (g == secret) continue;
        const Scenario::Feedback f = scored(g, secret);
        const std::size_t left = static_cast<std::size_t>(
            std::count_if(possible.begin(), possible.end(), [&](const Row& c) { return scored(g, c) == f; }));
        if (left > most) most = left, guess = g;
      }
      ASSERT_NE(guess, secret) << "row " << row << ": nothing but the code is left to guess";
    }
    for (int column = 1; column <= 4; ++column) {
      place(guess[column - 1], column);
      EXPECT_EQ(play.game().layout.board(row, column).colour, guess[column - 1])
          << "row " << row << " column " << column;
    }
    ASSERT_TRUE(play.machine().play.rowFull) << "row " << row;
    press("Enter");
    if (row == 5) break;
    ASSERT_EQ(play.state().currentRow, row + 1);
    // What the board shows narrows the codes, as a player reads it.
    const Scenario::Feedback shown = play.feedback(row);
    EXPECT_EQ(shown, scored(guess, secret)) << "row " << row;
    std::erase_if(possible, [&](const Row& c) { return scored(guess, c) != shown; });
    ASSERT_NE(std::find(possible.begin(), possible.end(), secret), possible.end());
  }
  EXPECT_TRUE(play.state().gameWon);
  EXPECT_EQ(play.state().currentRow, 5);
  play.runUntil([this] { return play.machine().play.screen == PlayScreen::nameEntry && play.machine().play.ready; });
  // The first letter as the name entry opens.
  for (const char* letter : {"Z", "W"}) press(letter);
  press("Enter");
  EXPECT_NE(play.machine().play.screen, PlayScreen::nameEntry);
  std::printf("keyboard play: 5 rows won and the name typed in %d key presses\n", presses);
  RecordProperty("presses", presses);
  EXPECT_LE(presses, 80);
  // The score board's key and "no more games", the game's own keys.
  press("X");
  press("N");
  EXPECT_EQ(play.untilProgramEnds(), 0);
  EXPECT_EQ(readFile(play.directory() / "quorz.dat").substr(0, 7), "ZW     ");
}

// A quick player: the next key pressed while the game still draws what the
// last one did, long after it last read the pointer, is still carried out.
struct QuickCase {
  const char* what;
  std::vector<std::string> before;  // pressed and seen through, one by one
  std::vector<std::string> quick;   // pressed at once after them, a while apart
  int row, column, colour;          // a peg that must stand in the board then
  int carried;                      // the colour carried in the end
};

void PrintTo(const QuickCase& c, std::ostream* out) { *out << c.what; }

class KeyPlayQuick : public KeyPlayGame, public ::testing::WithParamInterface<QuickCase> {};

TEST_P(KeyPlayQuick, AKeyPressedWhileTheGameDrawsIsCarriedOutOnceItReadsAgain) {
  const QuickCase& c = GetParam();
  // Longer than keyboard play waits for a reading before it calls the game deaf.
  constexpr double kApartSeconds = 1.2 * KeyPlay::kListeningMicros / 1e6;
  press("F6");
  press("Space");
  play.untilInputLoop();
  for (const std::string& key : c.before) press(key);
  const PlayView& view = play.machine().play;
  for (std::size_t i = 0; i < c.quick.size(); ++i) {
    if (i > 0) {
      play.runFor(kApartSeconds);
      ASSERT_FALSE(view.ready) << "the game has done drawing before " << c.quick[i];
    }
    pressNow(c.quick[i]);
  }
  play.runUntil([&] { return keys.moves().idle() && view.ready; }, 120);
  EXPECT_EQ(play.game().layout.board(c.row, c.column).colour, c.colour);
  EXPECT_EQ(view.screen, PlayScreen::carrying);
  EXPECT_EQ(static_cast<int>(play.state().pickedColour), c.carried);
}

INSTANTIATE_TEST_SUITE_P(Moments, KeyPlayQuick,
                         ::testing::Values(QuickCase{"a colour as the peg falls", {"1"}, {"Down", "2"}, 1, 1, 1, 2},
                                           QuickCase{"a colour as the row is scored",
                                                     {"1", "Down", "2", "Down", "3", "Down", "4", "Down"},
                                                     {"Enter", "5"},
                                                     1,
                                                     4,
                                                     4,
                                                     5}),
                         [](const ::testing::TestParamInfo<QuickCase>& info) {
                           return info.index == 0 ? "PegFalls" : "RowScored";
                         });

}  // namespace
}  // namespace zwirbelix::test
