// The targets a tap on the picture can take, on the real game: each box is
// where the game's own hit tests take a click, and where it draws what the
// target names.
#include "host/shell/play_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/board_input.h"
#include "host/shell/direct_moves.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

using Kind = PlayTarget::Kind;

class PlayTargetsTest : public ::testing::Test {
 protected:
  // Brings the game to its input loop first and only then hooks the moves into every idle, so
  // queued moves advance whenever the game waits, working from its current view and mouse.
  void SetUp() override {
    play.startAt("14:00:00").pressKey(" ").untilInputLoop();
    play.watchEveryIdle([this] { moves.step(play.machine().play, play.machine().pc.mouse); });
  }
  // Queues the moves and runs the game until all are done and it is ready again, so a caller may
  // look at the board straight afterwards. A refused move fails the test but, as ASSERT leaves
  // only this helper, the caller's code goes on.
  void make(const std::vector<DirectMove>& asked) {
    for (const DirectMove& move : asked) ASSERT_TRUE(moves.add(move, play.machine().play));
    play.runUntil([this] { return moves.idle() && play.machine().play.ready; }, 120);
  }
  std::vector<PlayTarget> targets() { return playTargets(play.machine().play); }
  std::vector<PlayTarget> ofKind(Kind kind) {
    std::vector<PlayTarget> all = targets(), some;
    std::copy_if(all.begin(), all.end(), std::back_inserter(some),
                 [kind](const PlayTarget& t) { return t.kind == kind; });
    return some;
  }
  // The box's corners, and a pixel beyond each side.
  struct Edges {
    std::vector<PlayPoint> inside, outside;
  };
  // Right and bottom belong to the box. Each outside point leaves it by one side only, so a wrong
  // edge shows by itself: for 10,5 to 18,13 they are 9,5 and 19,13 and 10,4 and 18,14.
  static Edges edges(const PlayBox& b) {
    return {{{b.left, b.top}, {b.right, b.top}, {b.left, b.bottom}, {b.right, b.bottom}},
            {{b.left - 1, b.top}, {b.right + 1, b.bottom}, {b.left, b.top - 1}, {b.right, b.bottom + 1}}};
  }
  // A copy, since the canvas is drawn on further and a pointer into it would show the later
  // picture in both snapshots.
  std::vector<std::uint8_t> pixels() {
    const Canvas& c = play.machine().canvas;
    return {c.pixels(), c.pixels() + Canvas::kWidth * Canvas::kHeight};
  }

  Scenario play;
  DirectMoves moves;
};

TEST_F(PlayTargetsTest, OnTheBoardEachBoxIsWhereTheGameTakesAClickOnIt) {
  const BoardLayout& layout = play.game().layout;
  ASSERT_EQ(ofKind(Kind::colour).size(), 7u);
  ASSERT_EQ(ofKind(Kind::check).size(), 1u);
  ASSERT_EQ(ofKind(Kind::door).size(), 1u);
  EXPECT_TRUE(ofKind(Kind::hole).empty()) << "holes with nothing carried";
  for (const PlayTarget& t : targets()) {
    // Asks the game's own hit test for this kind of target. A point beyond a colour's box may well
    // lie on the neighbouring colour; comparing with the target's value makes that count as not
    // taken.
    const auto takes = [&](PlayPoint p) {
      switch (t.kind) {
        case Kind::colour: return colourButtonAt(layout, p.x, p.y) == t.value;
        case Kind::check: return inCheckButton(layout, play.state().currentRow, p.x, p.y);
        case Kind::door: return inGiveUpButton(p.x, p.y);
        default: return false;
      }
    };
    const Edges e = edges(t.box);
    for (const PlayPoint& p : e.inside)
      EXPECT_TRUE(takes(p)) << static_cast<int>(t.kind) << " " << t.value << " at " << p.x << "," << p.y;
    for (const PlayPoint& p : e.outside)
      EXPECT_FALSE(takes(p)) << static_cast<int>(t.kind) << " " << t.value << " at " << p.x << "," << p.y;
  }
}

TEST_F(PlayTargetsTest, WhileAPegIsCarriedTheHolesOfTheRowAreTheTargetsAndEachHoldsItsDroppedPeg) {
  // Two rows, because the holes must follow the row being filled; the check at the end of the loop
  // needs all four pegs in place and moves the game to the next one.
  for (const int row : {1, 2}) {
    for (int k = 1; k <= 4; ++k) {
      // Taken before the peg is picked up, so that whatever carrying draws and removes again
      // cancels out and only the dropped peg remains as a difference.
      const std::vector<std::uint8_t> before = pixels();
      make({{MoveKind::pickColour, k}});
      const std::vector<PlayTarget> holes = ofKind(Kind::hole);
      ASSERT_EQ(holes.size(), targets().size()) << "only holes while carrying";
      ASSERT_EQ(holes.size(), 4u);
      make({{MoveKind::carryTo, k}, {MoveKind::drop}});
      // What the drop changed on the board, the time bar aside, lies in that hole's box.
      const std::vector<std::uint8_t> after = pixels();
      // The holes come in column order, so column k is at index k - 1.
      const PlayBox& box = holes[static_cast<std::size_t>(k - 1)].box;
      int changed = 0;
      for (int y = 0; y < Canvas::kHeight; ++y) {
        for (int x = 0; x < Canvas::kWidth; ++x) {
          const std::size_t i = static_cast<std::size_t>(y * Canvas::kWidth + x);
          // The time bar changes by itself as the game's clock runs, whichever peg is dropped.
          if (before[i] == after[i] ||
              (x >= kTimeBarLeft && x <= kTimeBarRight && y >= kTimeBarTop && y <= kTimeBarBottom))
            continue;
          ++changed;
          EXPECT_TRUE(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom)
              << "row " << row << " column " << k << ": changed at " << x << "," << y;
        }
      }
      // Without this a drop that drew nothing would pass, as no changed pixel would lie outside
      // the box.
      EXPECT_GT(changed, 100) << "row " << row << " column " << k;
    }
    make({{MoveKind::checkRow}});
  }
}

TEST_F(PlayTargetsTest, AtTheNameEntryEachPlaceOfTheStripShowsItsLetterAndFollowsTheScroll) {
  // Won in the first row: the code itself.
  const GameState& s = play.state();
  for (int k = 1; k <= 4; ++k)
    make({{MoveKind::pickColour, s.secretCode(k)}, {MoveKind::carryTo, k}, {MoveKind::drop}});
  ASSERT_TRUE(moves.add({MoveKind::checkRow}, play.machine().play));
  // The winning check leads to another screen, so the wait is for the name entry itself to be
  // ready, not just for the moves to be done.
  play.runUntil([this] { return play.machine().play.screen == PlayScreen::nameEntry && play.machine().play.ready; });
  // Zero looks at the strip as it first stands, with no move made; the other two scroll it one way
  // and then the other.
  for (const int walk : {0, -5, 9}) {
    if (walk != 0) make({{MoveKind::walkLetters, walk}});
    const PlayView& view = play.machine().play;
    const std::vector<PlayTarget> all = targets();
    ASSERT_EQ(all.size(), view.letters.size());
    const Canvas& canvas = play.machine().canvas;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const PlayTarget& t = all[i];
      // Places count from 1: 1 to 33 are letters, 34 deletes and those from 35 on finish the name.
      // Index 33 is therefore the delete place.
      const Kind kind = i + 1 == 34 ? Kind::deleteLetter : i + 1 > 34 ? Kind::finishName : Kind::letter;
      EXPECT_EQ(t.kind, kind) << i;
      if (kind == Kind::letter) {
        EXPECT_EQ(t.value, view.letters[i]) << i;
      }
      // The glyph printed in the box is the place's sign (its last row aside,
      // which the magnifier's mark below crosses until the strip scrolls).
      const auto glyph = Canvas::textFontGlyph(static_cast<unsigned char>(view.letters[i]));
      ASSERT_EQ(t.box.right - t.box.left + 1, 8);
      ASSERT_EQ(t.box.bottom - t.box.top + 1, 16);
      int wrong = 0;
      for (int j = 0; j < 15; ++j) {
        for (int x = 0; x < 8; ++x) {
          // The highest bit is the leftmost pixel, so a glyph row of 0xC0 lights x 0 and 1. On the
          // canvas any colour other than 0 counts as lit.
          const bool on = glyph[static_cast<std::size_t>(j)] & (0x80 >> x);
          if (on != (canvas.getPixel(t.box.left + x, t.box.top + j) != 0)) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << "walk " << walk << " place " << i + 1 << " '" << view.letters[i] << "'";
    }
    // The one under the magnifier is where the magnifier reads.
    const PlayBox& under = all[static_cast<std::size_t>(view.letterUnder - 1)].box;
    EXPECT_EQ(under.left, 304) << "walk " << walk;
    EXPECT_EQ(under.top, 224) << "walk " << walk;
  }
}

TEST(PlayTargetsText, NamesEachTargetsMoveValueAndBox) {
  PlayView view;
  view.screen = PlayScreen::carrying;
  // Simple made-up boxes on a view without a game: hole 2 becomes 20,5 to 28,13, so a swapped side
  // or a wrong hole shows in the text.
  for (int k = 1; k <= 4; ++k) view.holeBoxes(k) = {10 * k, 5, 10 * k + 8, 13};
  EXPECT_EQ(playTargetsText(view), "hole 1 10 5 18 13\nhole 2 20 5 28 13\nhole 3 30 5 38 13\nhole 4 40 5 48 13\n");
  // A screen with no targets gives empty text, even though the view still holds the boxes set
  // above.
  view.screen = PlayScreen::other;
  EXPECT_EQ(playTargetsText(view), "");
}

}  // namespace
}  // namespace zwirbelix::test
