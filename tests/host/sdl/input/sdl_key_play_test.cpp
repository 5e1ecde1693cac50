// Keyboard play: the arrows, Space and Enter are the pointer's while the game
// reads the pointer, and the game's keys everywhere else.
#include "host/sdl/input/sdl_key_play.h"

#include <gtest/gtest.h>

#include "pc/interrupts.h"
#include "pc/pc.h"

namespace zwirbelix::test {
namespace {

using pc::MouseDriver;

// Builds a key event by hand. Everything not set here, the scancode included, stays zero, so the
// tests identify a key by its keycode and modifiers alone.
SDL_KeyboardEvent key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool down = true, bool repeat = false) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.repeat = repeat ? 1 : 0;
  e.keysym.sym = sym;
  e.keysym.mod = mod;
  return e;
}

// Drives the key play against a whole emulated PC: keys go in through onKey, and their effect is
// checked in the mouse driver or through the same interrupt a game would raise.
class KeyPlayTest : public ::testing::Test {
 protected:
  // The registers are filled in the order ax, bx, cx, dx, with bx always zero going in. The
  // interrupt changes regs in place, so the returned copy holds the driver's answer.
  pc::Registers call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    pc::Registers regs{ax, 0, cx, dx};
    machine.interrupts.raise(MouseDriver::kInterrupt, regs);
    return regs;
  }
  // A first pass before any reading, so that the reading in gameReads falls between two passes.
  void SetUp() override { play.beforeEvents(mouse(), 0); }
  // One pass of a loop that reads the pointer, then the host's next pass.
  void gameReads(std::uint64_t atMicros) {
    // Function 3 reads position and buttons. It has to come before the pass, which is where the
    // reading is noticed and given the time atMicros.
    call(3);
    play.beforeEvents(mouse(), atMicros);
  }
  // This is a real reading, not a peek: it uses up a press that was already released, so calling
  // it twice can give two answers.
  int readButtons() { return call(3).bx; }
  // Sends only the key going down; a test that needs the release sends it itself. The result tells
  // whether the key was taken from the game.
  bool press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return play.onKey(key(sym, mod), mouse()); }
  MouseDriver& mouse() { return machine.mouse; }

  pc::Pc machine;
  SdlKeyPlay play;
};

TEST_F(KeyPlayTest, ArrowsMoveThePointerAFewPixelsOrOneWithShiftInsideItsRange) {
  play.setOn(true);
  call(4, 300, 200);
  gameReads(0);
  struct Step {
    SDL_Keycode sym;
    Uint16 mod;
    int x, y;
  };
  // The steps build on each other from 300, 200: a plain arrow moves 4 pixels, one with either
  // Shift moves 1. So x goes 304, 303 and y goes 204, 203, 199.
  for (const Step& s : {Step{SDLK_RIGHT, KMOD_NONE, 304, 200}, Step{SDLK_DOWN, KMOD_NONE, 304, 204},
                        Step{SDLK_LEFT, KMOD_LSHIFT, 303, 204}, Step{SDLK_UP, KMOD_RSHIFT, 303, 203},
                        Step{SDLK_UP, KMOD_NONE, 303, 199}}) {
    EXPECT_TRUE(press(s.sym, s.mod)) << s.sym;
    EXPECT_EQ(mouse().x(), s.x) << s.sym;
    EXPECT_EQ(mouse().y(), s.y) << s.sym;
  }
  // Held down, an arrow repeats.
  EXPECT_TRUE(play.onKey(key(SDLK_RIGHT, KMOD_NONE, true, true), mouse()));
  EXPECT_EQ(mouse().x(), 307);
  // A carried peg: the range holds it, as it holds the mouse.
  call(7, 162, 264);
  // Equal limits pin the pointer to one row, while function 7 above leaves x free from 162 to 264.
  call(8, 145, 145);
  call(4, 162, 145);
  gameReads(10'000);
  // The pointer already stands at the left limit, so the key is taken although nothing moves.
  EXPECT_TRUE(press(SDLK_LEFT));
  EXPECT_EQ(mouse().x(), 162);
  // Nine steps of 4 make 36, so x ends at 162 + 36 = 198, still short of the right limit.
  for (int i = 0; i < 9; ++i) press(SDLK_RIGHT);
  EXPECT_EQ(mouse().x(), 198);
  EXPECT_EQ(mouse().y(), 145);
}

TEST_F(KeyPlayTest, SpaceAndEnterAreTheButtonsAndAQuickPressIsStillRead) {
  play.setOn(true);
  gameReads(0);
  EXPECT_TRUE(press(SDLK_SPACE));
  EXPECT_TRUE(play.onKey(key(SDLK_SPACE, KMOD_NONE, true, true), mouse())) << "a repeat is taken too";
  EXPECT_TRUE(play.onKey(key(SDLK_SPACE, KMOD_NONE, false), mouse()));
  EXPECT_EQ(readButtons(), MouseDriver::kLeftButton) << "pressed and released before the game read it";
  EXPECT_EQ(readButtons(), 0);
  EXPECT_TRUE(press(SDLK_RETURN));
  EXPECT_EQ(readButtons(), MouseDriver::kRightButton);
  EXPECT_EQ(readButtons(), MouseDriver::kRightButton) << "held";
  EXPECT_TRUE(play.onKey(key(SDLK_RETURN, KMOD_NONE, false), mouse()));
  EXPECT_EQ(readButtons(), 0);
  EXPECT_TRUE(press(SDLK_KP_ENTER));
  EXPECT_EQ(readButtons(), MouseDriver::kRightButton);
}

TEST_F(KeyPlayTest, TheKeysAreTheGamesWhereItDoesNotReadThePointerOrWithCtrlOrAlt) {
  // Off: nothing is taken, however the game reads.
  gameReads(0);
  EXPECT_FALSE(press(SDLK_SPACE));
  EXPECT_FALSE(press(SDLK_LEFT));

  play.setOn(true);
  // The title: the game never read the pointer.
  SdlKeyPlay title;
  // The driver was already read once above, before this object's first pass. That older reading
  // must not make it believe the game is listening.
  title.setOn(true);
  title.beforeEvents(mouse(), 0);
  title.beforeEvents(mouse(), 50'000);
  EXPECT_FALSE(title.onKey(key(SDLK_SPACE), mouse()));

  gameReads(1'000'000);
  EXPECT_FALSE(press(SDLK_RETURN, KMOD_LALT)) << "Alt+Enter is fullscreen";
  EXPECT_FALSE(press(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(press(SDLK_LEFT, KMOD_LGUI));
  EXPECT_FALSE(press(SDLK_ESCAPE)) << "every other key is the game's";
  EXPECT_FALSE(press(SDLK_a));
  EXPECT_EQ(mouse().buttons(), 0);

  // The board left for the score board: a little later, the keys are the game's again.
  play.beforeEvents(mouse(), 1'000'000 + KeyPlay::kListeningMicros);
  // The limit itself still counts as listening; the pass one microsecond later does not.
  EXPECT_TRUE(press(SDLK_LEFT)) << "still within a few ticks of the last reading";
  play.beforeEvents(mouse(), 1'000'001 + KeyPlay::kListeningMicros);
  EXPECT_FALSE(press(SDLK_SPACE));
  EXPECT_FALSE(press(SDLK_LEFT));
  EXPECT_EQ(readButtons(), 0);
}

TEST_F(KeyPlayTest, AButtonHeldByItsKeyGoesUpWithItWhereverThatIs) {
  play.setOn(true);
  gameReads(0);
  press(SDLK_SPACE);
  EXPECT_EQ(mouse().buttons(), MouseDriver::kLeftButton);
  play.beforeEvents(mouse(), 10 * KeyPlay::kListeningMicros);  // the game stopped reading
  // The release is taken because its press was, even though the game no longer listens. Otherwise
  // the button would stay down.
  EXPECT_TRUE(play.onKey(key(SDLK_SPACE, KMOD_NONE, false), mouse()));
  EXPECT_EQ(mouse().buttons(), 0);
  EXPECT_FALSE(play.onKey(key(SDLK_SPACE, KMOD_NONE, false), mouse())) << "a release of a key it never took";
}

// What the game tells of the board, the carrier and the name entry.
PlayView viewOf(PlayScreen screen) {
  PlayView view;
  view.screen = screen;
  view.ready = true;
  view.passes = 7;
  view.row = 1;
  // Colours count from 1, so colour 3 lies at 150 + 40 * 3 = 270 and colour 7 at 430.
  for (int i = 1; i <= 7; ++i) view.colourButtons(i) = {150 + 40 * i, 110};
  // The four columns stand at 162, 196, 230 and 264. Carrying starts in column 2, so one step
  // right gives 230 and one left 162.
  for (int k = 1; k <= 4; ++k) view.carrierX(k) = 162 + 34 * (k - 1);
  view.carrierY = 145;
  view.carriedColumn = screen == PlayScreen::carrying ? 2 : 0;
  view.checkButton = {320, 400};
  view.letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ?.+-*#<Ok";
  // Positions in the strip count from 1: 17 is Q, and 34 is the < sign that Backspace heads for.
  view.letterUnder = 17;
  view.deleteIndex = 34;
  view.stripHome = {320, 200};
  view.earlierX = 300;
  view.laterX = 340;
  return view;
}

TEST(KeyPlayDirectMoves, EachKeyIsItsMoveWhereItMeansOneAndThePointersElsewhere) {
  struct Case {
    const char* what;
    PlayScreen screen;
    bool rowFull;
    SDL_Keycode sym;
    bool taken;
    int x, y, buttons;  // where the pointer stands and what the game's next reading sees
  };
  const Case cases[] = {
      {"a colour from the tray", PlayScreen::board, false, SDLK_3, true, 270, 110, MouseDriver::kLeftButton},
      {"the keypad's too", PlayScreen::board, false, SDLK_KP_7, true, 430, 110, MouseDriver::kLeftButton},
      {"no eighth colour", PlayScreen::board, false, SDLK_8, false, 300, 300, 0},
      {"the arrows on the board", PlayScreen::board, false, SDLK_LEFT, true, 296, 300, 0},
      {"Space on the board", PlayScreen::board, false, SDLK_SPACE, true, 300, 300, MouseDriver::kLeftButton},
      {"a full row's check", PlayScreen::board, true, SDLK_RETURN, true, 320, 400, MouseDriver::kLeftButton},
      {"Enter on a row not full", PlayScreen::board, false, SDLK_RETURN, true, 300, 300, MouseDriver::kRightButton},
      {"a column to the right", PlayScreen::carrying, false, SDLK_RIGHT, true, 230, 145, 0},
      {"a column to the left", PlayScreen::carrying, false, SDLK_LEFT, true, 162, 145, 0},
      {"Down drops", PlayScreen::carrying, false, SDLK_DOWN, true, 196, 145, MouseDriver::kRightButton},
      {"Space drops", PlayScreen::carrying, false, SDLK_SPACE, true, 196, 145, MouseDriver::kRightButton},
      {"the letter under the magnifier", PlayScreen::nameEntry, false, SDLK_q, true, 320, 200,
       MouseDriver::kLeftButton},
      {"a letter before it", PlayScreen::nameEntry, false, SDLK_c, true, 300, 200, 0},
      {"Backspace: towards the sign after", PlayScreen::nameEntry, false, SDLK_BACKSPACE, true, 340, 200, 0},
      {"Enter finishes", PlayScreen::nameEntry, false, SDLK_RETURN, true, 320, 200, MouseDriver::kRightButton},
      {"a digit at the name entry", PlayScreen::nameEntry, false, SDLK_3, false, 320, 200, 0},
      {"a letter on the board", PlayScreen::board, false, SDLK_a, false, 300, 300, 0},
  };
  for (const Case& c : cases) {
    // A fresh machine and key play for each case, so no held button or unfinished move leaks into
    // the next.
    pc::Pc machine;
    SdlKeyPlay play;
    play.setOn(true);
    const PlayView view = [&] {
      PlayView v = viewOf(c.screen);
      v.rowFull = c.rowFull;
      return v;
    }();
    if (c.screen == PlayScreen::carrying) {
      machine.mouse.moveTo(view.carrierX(2), view.carrierY);
    } else if (c.screen == PlayScreen::nameEntry) {
      machine.mouse.moveTo(320, 200);
    } else {
      // A spot away from every button of the view, so a key that acts in place is told from one
      // that first moves the pointer.
      machine.mouse.moveTo(300, 300);
    }
    // The game reads the pointer: it listens.
    play.beforeEvents(machine.mouse, 0);
    pc::Registers regs{3, 0, 0, 0};
    machine.interrupts.raise(MouseDriver::kInterrupt, regs);
    play.beforeEvents(machine.mouse, 1000);
    EXPECT_EQ(play.onKey(key(c.sym), view, machine.mouse), c.taken) << c.what;
    // Runs before the checks, so that they see the pointer and buttons as the finished pass leaves
    // them.
    play.afterEvents(view, machine.mouse);
    EXPECT_EQ(machine.mouse.x(), c.x) << c.what;
    EXPECT_EQ(machine.mouse.y(), c.y) << c.what;
    regs = {3, 0, 0, 0};
    machine.interrupts.raise(MouseDriver::kInterrupt, regs);
    EXPECT_EQ(regs.bx, c.buttons) << c.what;
  }
}

TEST(KeyPlayDirectMoves, OffOrWhereNothingListensTheKeysAreTheGames) {
  pc::Pc machine;
  SdlKeyPlay play;
  PlayView board = viewOf(PlayScreen::board);
  // The view is one where 3 would pick a colour, so only the switch being off can refuse it.
  EXPECT_FALSE(play.onKey(key(SDLK_3), board, machine.mouse)) << "keyboard play off";
  play.setOn(true);
  const PlayView title = viewOf(PlayScreen::other);
  EXPECT_FALSE(play.onKey(key(SDLK_3), title, machine.mouse));
  EXPECT_FALSE(play.onKey(key(SDLK_BACKSPACE), title, machine.mouse));
  // Refused keys must not leave a move waiting to be carried out later.
  EXPECT_TRUE(play.moves().idle());
}

}  // namespace
}  // namespace zwirbelix::test
