// The input loop of a game and the carrying of a peg to its column.
#include "game/board_input.h"

#include <string>

#include "game/endings.h"
#include "game/rules.h"
#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "presentation/board_layout.h"
#include "presentation/colours.h"
#include "presentation/peg_animation.h"
#include "presentation/peg_symbols.h"
#include "sound/clip_player.h"

namespace zwirbelix {

namespace {

// Compared with the whole button state, so holding both buttons together matches neither.
constexpr int kLeftAlone = 1, kRightAlone = 2;
constexpr char kEsc = 27;
// The check button's left and right edges are the same for every row; only its height comes from
// the layout.
constexpr int kCheckLeft = 310, kCheckRight = 330;
constexpr int kDoorLeft = 480, kDoorRight = 506, kDoorTop = 100, kDoorBottom = 145;
constexpr double kDoorPauseSeconds = 0.4;
constexpr int kHoleSize = 29;      // a peg's picture fills its hole
constexpr int kColumnTravel = 32;  // more than this many pixels move the peg one column

// A carried peg travels above the top row, so its columns take their x from the holes of row 7.
int carrierX(const BoardLayout& layout, int column) { return layout.board(7, column).x; }

// Lights the current row's check button when the pointer enters it and blackens it when the
// pointer leaves. checkLit remembers which was done last, so the verdict is worked out once on
// entry and stays as it was until the pointer has left and come back.
void hoverCheckButton(Game& g) {
  GameState& s = g.state;
  const CheckButton& chk = g.layout.checkButtons(s.currentRow);
  const int x = g.mouse.x, y = g.mouse.y;
  if (inCheckButton(g.layout, s.currentRow, x, y) && !s.checkLit) {
    const bool valid = rowIsValid(g.layout, s.currentRow);
    const PointerHidden hidden(g.machine, g.mouse);
    g.canvas.floodFill(chk.x, chk.y, valid ? kLightGreen : kLightRed, kFrameColour);
    s.checkLit = true;
  }
  if (s.checkLit) {
    const PointerHidden hidden(g.machine, g.mouse);
    // The exact complement of inCheckButton: that accepts x 310 to 330, this takes 309 and below
    // or 331 and above. The two must change together, or the button could light and go dark in one
    // pass.
    if ((x >= 0 && x <= kCheckLeft - 1) || (x >= kCheckRight + 1 && x <= Canvas::kWidth - 1)) {
      g.canvas.floodFill(chk.x + 1, chk.y + 1, kBlack, kFrameColour);
      s.checkLit = false;
    }
    // The same for the height: chk.y - 2 to chk.y + 18 counts as inside, so darkening starts at
    // chk.y - 3 and chk.y + 19.
    if ((y >= 0 && y <= chk.y - 3) || (y >= chk.y + 19 && y <= Canvas::kHeight - 1)) {
      g.canvas.floodFill(chk.x + 1, chk.y + 1, kBlack, kFrameColour);
      s.checkLit = false;
    }
  }
}

// Calling an empty std::function throws, and the hook is empty in play, hence the test.
void watchIdle(Game& g, IdleLoop loop) {
  if (g.onLoopIdle) g.onLoopIdle(loop);
}

// What the player can do on the board now, for a host that moves the pointer for them.
void showPlay(Game& g, PlayScreen screen) {
  // Copies the board's state and hit areas into the machine's PlayView. The boxes repeat the
  // limits that colourButtonAt, inCheckButton and inGiveUpButton test, so a change to one of those
  // belongs here too.
  const GameState& s = g.state;
  PlayView& view = g.machine.play;
  view.screen = screen;
  view.row = s.currentRow;
  // The range test has to come first: currentRow can be 0 or 8, and rowIsValid would then be asked
  // about a row that is not on the board.
  view.rowFull = s.currentRow >= 1 && s.currentRow <= 7 && rowIsValid(g.layout, s.currentRow);
  view.carriedColumn = screen == PlayScreen::carrying ? s.carrierColumn : 0;
  for (int i = 1; i <= 7; ++i) {
    const ColourButton& button = g.layout.colourButtons(i);
    // The middle of the box below: it runs from x to x + 28 and from y - 2 to y + 30.
    view.colourButtons(i) = {button.x + 14, button.y + 14};
    view.colourBoxes(i) = {button.x, button.y - 2, button.x + 28, button.y + 30};
  }
  for (int k = 1; k <= 4; ++k) view.carrierX(k) = carrierX(g.layout, k);
  view.carrierY = g.layout.board(7, 1).y - kLiftAboveTopRow;
  // Outside rows 1 to 7 there is no current row to describe, and the check button and hole fields
  // keep what an earlier pass put there.
  if (s.currentRow >= 1 && s.currentRow <= 7) {
    const int checkY = g.layout.checkButtons(s.currentRow).y;
    view.checkButton = {(kCheckLeft + kCheckRight) / 2, checkY + 8};
    view.checkBox = {kCheckLeft, checkY - 2, kCheckRight, checkY + 18};
    for (int k = 1; k <= 4; ++k) {
      const Hole& hole = g.layout.board(s.currentRow, k);
      // The far edges belong to the box, so a hole 29 pixels wide ends at hole.x + 28.
      view.holeBoxes(k) = {hole.x, hole.y, hole.x + kHoleSize - 1, hole.y + kHoleSize - 1};
      view.rowColours(k) = hole.colour;
    }
  }
  view.door = {(kDoorLeft + kDoorRight) / 2, (kDoorTop + kDoorBottom) / 2};
  view.doorBox = {kDoorLeft, kDoorTop, kDoorRight, kDoorBottom};
}

}  // namespace

// Rejects points outside the tray as a whole, then looks for the button by x alone. This relies on
// the seven buttons standing in one line, from left to right, at the height of the first.
int colourButtonAt(const BoardLayout& layout, int x, int y) {
  const ColourButton& first = layout.colourButtons(1);
  const ColourButton& last = layout.colourButtons(7);
  if (x < first.x || x > last.x + 28 || y < first.y - 2 || y > first.y + 30) return 0;
  for (int i = 1; i <= 7; ++i) {
    if (x >= layout.colourButtons(i).x && x <= layout.colourButtons(i).x + 28) return i;
  }
  return 0;
}

// Looks the row up without checking it, so the caller must pass one that has a check button.
bool inCheckButton(const BoardLayout& layout, int row, int x, int y) {
  const CheckButton& chk = layout.checkButtons(row);
  return x >= kCheckLeft && x <= kCheckRight && y >= chk.y - 2 && y <= chk.y + 18;
}

bool inGiveUpButton(int x, int y) { return x >= kDoorLeft && x <= kDoorRight && y >= kDoorTop && y <= kDoorBottom; }

// Each pass reads the mouse, acts on a left click, updates the check button, polls the keyboard,
// and then publishes the view before it idles. There is no break: the loop ends only when an
// exception such as GameOver unwinds it, which also destroys the shown guard.
void inputLoop(Game& g) {
  GameState& s = g.state;
  Machine& m = g.machine;
  StillLoop still;
  const PlayScreenShown shown(m.play);
  for (;;) {
    readMouse(g.machine, g.mouse);
    if (g.mouse.buttons == kLeftAlone) {
      if (const int colour = colourButtonAt(g.layout, g.mouse.x, g.mouse.y); colour != 0) {
        playClip(g.machine, g.sound, kClickClip);
        eventCheckpoint(m);
        placePeg(g, colour);
      }
      // Reads g.mouse again, which placePeg has updated in the meantime if this pass carried a
      // peg.
      if (inCheckButton(g.layout, s.currentRow, g.mouse.x, g.mouse.y)) submitRow(g);
      if (inGiveUpButton(g.mouse.x, g.mouse.y)) {
        waitSeconds(m, kDoorPauseSeconds);
        playClip(g.machine, g.sound, kDoorOpenClip);
        eventCheckpoint(m);
        throw GameOver{Ending::GaveUpDoor};
      }
    }
    hoverCheckButton(g);
    if (pollKey(m) == std::string(1, kEsc)) {
      hideMousePointer(g.machine, g.mouse);
      throw GameOver{Ending::GaveUpEsc};
    }
    followPegSymbols(m, g.mouse, g.pictures, g.layout);
    watchIdle(g, IdleLoop::Input);
    showPlay(g, PlayScreen::board);
    // A named object, so it lives through the checkpoint below and ends with the pass; showPlay
    // comes before it so that the view is already up to date.
    const ReadyPass ready(m.play);
    still.checkpoint(m);
  }
}

// Carries a peg of the given colour above the board until the right button alone is pressed, then
// hands it to dropPeg. It runs its own mouse loop, so inputLoop stands still meanwhile.
void placePeg(Game& g, int colour) {
  GameState& s = g.state;
  Machine& m = g.machine;
  s.pickedColour = static_cast<PegColour>(colour);
  // Column 2 is the fallback for a full row; otherwise the first empty hole wins. Colours 3, 0, 5,
  // 0 start at column 2, and 3, 4, 0, 0 at column 3.
  s.carrierColumn = 2;
  for (int k = 1; k <= 4; ++k) {
    if (g.layout.board(s.currentRow, k).colour == 0) {
      s.carrierColumn = static_cast<std::int16_t>(k);
      break;
    }
  }
  const int carrierY = g.layout.board(7, 1).y - kLiftAboveTopRow;
  const Image& peg = g.pictures.pegImages(s.pickedColour);
  setMouseRangeX(g.machine, g.mouse, carrierX(g.layout, 1), carrierX(g.layout, 4));
  // Equal limits pin the mouse to the carrier's height, leaving only sideways movement.
  setMouseRangeY(g.machine, g.mouse, carrierY, carrierY);
  setMousePosition(g.machine, g.mouse, carrierX(g.layout, s.carrierColumn), carrierY);
  hideMousePointer(g.machine, g.mouse);
  g.move.pointerHeld = true;
  putMovePicture(g.canvas, g.move, carrierX(g.layout, s.carrierColumn), carrierY, peg);
  StillLoop still;
  for (;;) {
    readMouse(g.machine, g.mouse);
    const auto step = [&](int direction) {
      // The picture has to be taken from where it was put, so this comes before carrierColumn
      // changes.
      takeMovePicture(g.canvas, g.move, carrierX(g.layout, s.carrierColumn), carrierY, peg);
      s.carrierColumn = static_cast<std::int16_t>(s.carrierColumn + direction);
      // Puts the mouse back on the new column, so the next step again needs a full kColumnTravel
      // of movement.
      setMousePosition(g.machine, g.mouse, carrierX(g.layout, s.carrierColumn), carrierY);
      putMovePicture(g.canvas, g.move, carrierX(g.layout, s.carrierColumn), carrierY, peg);
    };
    // With the column at x 200, the mouse must reach 167 to step left: at 168 the distance is 32,
    // which is not enough. Column 1 is the limit.
    if (const int cx = carrierX(g.layout, s.carrierColumn);
        g.mouse.x < cx && cx - g.mouse.x > kColumnTravel && s.carrierColumn > 1) {
      step(-1);
    }
    // Works out cx anew because the step above may have changed the column.
    if (const int cx = carrierX(g.layout, s.carrierColumn);
        g.mouse.x > cx && g.mouse.x - cx > kColumnTravel && s.carrierColumn < 4) {
      step(+1);
    }
    if (g.mouse.buttons == kRightAlone) break;
    watchIdle(g, IdleLoop::Carrier);
    showPlay(g, PlayScreen::carrying);
    const ReadyPass ready(m.play);
    still.checkpoint(m);
  }
  // Takes the carried picture off before dropPeg starts moving the peg itself.
  takeMovePicture(g.canvas, g.move, carrierX(g.layout, s.carrierColumn), carrierY, peg);
  dropPeg(m, g.mouse, g.sound, g.pictures, g.layout, s.random, g.move, {s.pickedColour, s.carrierColumn, s.currentRow});
}

}  // namespace zwirbelix
