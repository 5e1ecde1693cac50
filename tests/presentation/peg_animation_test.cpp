#include "presentation/peg_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/game.h"
#include "mouse/mouse.h"
#include "presentation/board.h"
#include "presentation/board_layout.h"
#include "presentation/pictures.h"
#include "sound/clip_player.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

constexpr double kTick = 65536.0 / 1193182.0;

// A drawn board at a time of day (which seeds the burst), the pointer shown
// as in play.
struct Board : HeadlessGame {
  explicit Board(const char* timeOfDay) : HeadlessGame(timeOfDay) {
    machine.environment.inheritProcess = false;
    machine.environment.values["BLASTER"] = "A220 I5 D1";
    buildInterruptStub(game.machine, game.mouse);
    createSoundBuffer(game.sound);
    game.pictures = loadGameGraphics(game.canvas);
    game.layout = drawBoard(game.canvas, game.pictures);
    showMousePointer(game.machine, game.mouse);
  }
  void standPeg(int row, int column, int colour) {
    Hole& hole = game.layout.board(row, column);
    machine.canvas.xorBlit(hole.x, hole.y, game.pictures.pegImages(colour));
    hole.colour = static_cast<PegColour>(colour);
  }
  // Lets the carried peg go above a column, as the carrier leaves it: pointer
  // hidden and held to the carrier line, the carried peg already erased.
  void dropAt(int row, int column, int colour) {
    setMouseRangeX(game.machine, game.mouse, 162, 264);
    setMouseRangeY(game.machine, game.mouse, 145, 145);
    hideMousePointer(game.machine, game.mouse);
    dropPeg(machine, game.mouse, game.sound, game.pictures, game.layout, game.state.random, game.move,
            {.colour = static_cast<PegColour>(colour), .column = column, .row = row});
  }
  std::vector<std::string> clips() const {
    std::vector<std::string> names;
    for (const ClipRecord& r : machine.clipLog) names.push_back(r.name);
    return names;
  }
  bool screenIs(const Canvas& expected) const {
    return std::equal(expected.pixels(), expected.pixels() + Canvas::kWidth * Canvas::kHeight, machine.canvas.pixels());
  }
};

TEST(DropPeg, FallsFromTheTopRowWithAClickPerRowAndLands) {
  for (int row : {7, 4, 1}) {
    Board board("14:00:00");
    Canvas expected = board.machine.canvas;
    const Hole& hole = board.game.layout.board(row, 3);
    expected.xorBlit(hole.x, hole.y, board.game.pictures.pegImages(5));

    board.dropAt(row, 3, 5);

    std::vector<std::string> clips(static_cast<std::size_t>(8 - row), "click.wav");
    clips.push_back("blip.wav");
    EXPECT_EQ(board.clips(), clips) << "row " << row;
    EXPECT_EQ(hole.colour, 5);
    EXPECT_TRUE(board.screenIs(expected)) << "row " << row << ": only the landed peg is new";
    const pc::MouseDriver& mouse = board.machine.pc.mouse;
    EXPECT_EQ(std::pair(mouse.x(), mouse.y()), std::pair(280, 150));
    EXPECT_TRUE(mouse.visible());
    EXPECT_FALSE(mouse.confined());
  }
}

TEST(DropPeg, AnOldPegBurstsAndTheRestOfTheScreenStaysAsItWas) {
  struct Case {
    int row;
    std::size_t clicks;  // one per row fallen through, and the waiting peg's below row 7
    double frames;       // the slowest fragments start 60 or 264 pixels above y 470
  };
  for (const Case c : {Case{1, 8, 14}, Case{7, 1, 23}}) {
    for (const char* start : {"14:00:00", "08:13:27.3", "19:59:59.9"}) {
      Board board(start);
      board.standPeg(c.row, 2, 4);
      board.standPeg(c.row, 3, 6);  // a neighbour the fragments fly across
      Canvas expected = board.machine.canvas;
      const Hole& hole = board.game.layout.board(c.row, 2);
      expected.xorBlit(hole.x, hole.y, board.game.pictures.pegImages(4));
      expected.xorBlit(hole.x, hole.y, board.game.pictures.pegImages(1));

      board.dropAt(c.row, 2, 1);

      std::vector<std::string> clips(c.clicks, "click.wav");
      clips.push_back("blip.wav");
      ASSERT_EQ(board.clips(), clips) << "row " << c.row;
      EXPECT_EQ(hole.colour, 1);
      EXPECT_TRUE(board.screenIs(expected)) << "row " << c.row << " at " << start;
      // The frames run from the last click to the blip, a clock tick each.
      const auto& log = board.machine.clipLog;
      const double burst = static_cast<double>(log.back().startMicros - log[c.clicks - 1].startMicros) / 1e6;
      EXPECT_NEAR(burst / kTick, c.frames, 2.5) << "row " << c.row << " at " << start;
    }
  }
}

}  // namespace
}  // namespace zwirbelix::test
