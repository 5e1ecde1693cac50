// The clock's last tick in the middle of a peg move: the move is abandoned,
// and the ending must show the board as its holes hold it and the code alone,
// with no pointer over the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "host/headless/headless_host.h"
#include "pc/mouse_driver.h"
#include "support/golden.h"
#include "support/scenario.h"

namespace zwirbelix::test {
namespace {

constexpr double kTick = 65536.0 / 1193182.0;
constexpr int kPickedColour = 5;

// Row 1 as both games leave it: holes 1 and 2 hold pegs, 3 and 4 are empty.
Scenario& intoGameWithTwoPegs(Scenario& play) {
  play.startAt("14:00:00").pressKey(" ").untilInputLoop();
  return play.place(2, 1).place(6, 2);
}

// Runs the game into the reveal's last picture: the code stands above the
// board, the six-second wait before the score board has begun.
Canvas revealedPicture(Scenario& play, std::size_t mark) {
  play.untilClockOff();
  play.runUntil([&] {
    const auto clips = play.clipsSince(mark);
    return std::find(clips.begin(), clips.end(), "hierdie.wav") != clips.end();
  });
  const auto clips = play.clipTimesSince(mark);
  const auto hierdie = std::find_if(clips.begin(), clips.end(), [](const auto& c) { return c.name == "hierdie.wav"; });
  const double revealEnd = hierdie->at + Scenario::clipSeconds("hierdie.wav") + 10 * 0.3 + 10 * kTick;
  play.runUntil([&] { return play.now() >= revealEnd; });
  return play.canvas();
}

std::string picturePath(const std::string& name) { return std::string(ZW_BINARY_DIR) + "/time-over/" + name + ".png"; }

// The desktop's pointer, drawn from its hot spot down and to the right, lies
// over one of the revealed code's slots. Pointers are up to 32 pixels square.
bool pointerOverCodeSlot(const pc::MouseDriver& pointer, int slot) {
  constexpr int kPointerSize = 32, kPegSize = 29;
  const int slotX = 162 + 34 * (slot - 1), slotY = 145;
  return pointer.x() < slotX + kPegSize && pointer.x() + kPointerSize > slotX && pointer.y() < slotY + kPegSize &&
         pointer.y() + kPointerSize > slotY;
}

int clicks(const Scenario::Clips& clips) {
  return static_cast<int>(std::count(clips.begin(), clips.end(), "click.wav"));
}

TEST(TimeOverMidMove, TheRevealShowsTheBoardAsItsHolesHoldItAndFreesThePointer) {
  // The same game with no move in flight when the time runs out.
  const std::string expected = picturePath("no-move");
  {
    Scenario play;
    intoGameWithTwoPegs(play);
    const Canvas revealed = revealedPicture(play, play.mark());
    ASSERT_TRUE(play.codeShown());
    ASSERT_TRUE(play.timeShown(10, 30));
    std::filesystem::create_directories(std::filesystem::path(expected).parent_path());
    ASSERT_TRUE(writeCanvasPng(revealed, expected));
  }

  const double click = Scenario::clipSeconds("click.wav");
  // A row of the fall: its click, then a wait to the next clock step.
  const int rowTicks = static_cast<int>(std::ceil(click / kTick)) + 1;
  struct Case {
    const char* move;
    int column;                // where the peg is carried; row 1 holds pegs in columns 1 and 2
    int leadTicks;             // the right button this long before the last tick; -1: never
    int minClicks, maxClicks;  // the move's clicks before the ending: where the tick came
  };
  const Case cases[] = {
      {"carried", 1, -1, 0, 0},
      // Into empty hole 3 of row 1: the tick comes at about the fourth row of seven.
      {"falling", 3, rowTicks * 7 / 2, 1, 6},
      // Onto hole 1's peg: seven rows, the waiting peg's click, then fragments fly.
      {"bursting", 1, rowTicks * 7 + rowTicks + 4, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    Scenario play;
    intoGameWithTwoPegs(play);
    play.pickColour(kPickedColour).carryTo(c.column);
    const std::size_t mark = play.mark();
    if (c.leadTicks >= 0) {
      const PeriodicEvent& clock = play.machine().periodic;
      play.runUntil([&] {
        return play.state().clockTicks == 62 && play.machine().absoluteTicks() >= clock.nextExpiryTick - c.leadTicks;
      });
      play.drop();
    }
    const Canvas revealed = revealedPicture(play, mark);

    // The tick came where the case says: the move was abandoned, its peg never landed.
    const Scenario::Clips heard = play.clipsSince(mark);
    ASSERT_GE(clicks(heard), c.minClicks);
    ASSERT_LE(clicks(heard), c.maxClicks);
    ASSERT_EQ(std::count(heard.begin(), heard.end(), "blip.wav"), 0);
    ASSERT_EQ(play.state().clockTicks, 63);
    EXPECT_EQ(play.game().layout.board(1, c.column).colour, c.column == 1 ? 2 : 0);

    EXPECT_TRUE(matchesPng(revealed, expected, picturePath(c.move)));
    EXPECT_TRUE(play.codeShown());
    EXPECT_TRUE(play.timeShown(10, 30));
    EXPECT_TRUE(play.machine().pc.mouse.visible());
    EXPECT_FALSE(play.machine().pc.mouse.confined());
    for (int slot = 1; slot <= 4; ++slot) {
      EXPECT_FALSE(pointerOverCodeSlot(play.machine().pc.mouse, slot)) << "code slot " << slot;
    }
  }
}

}  // namespace
}  // namespace zwirbelix::test
