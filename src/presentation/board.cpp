/*
 * Paints the whole board on a cleared canvas and records in a BoardLayout where its holes, buttons
 * and feedback marks lie, so drawing and layout share the same coordinates. Later steps draw over
 * earlier ones: the board comes first, then the feet, then the frames and what they hold.
 */
#include "presentation/board.h"

#include <cstddef>

#include "presentation/board_layout.h"
#include "presentation/lettering.h"
#include "presentation/pictures.h"

namespace zwirbelix {

namespace {

constexpr int kStandX = 10, kStandY = 368;  // where a foot is first put down on black
constexpr int kLeftFootX = 90, kRightFootX = 497;

// A foot overlapping the board would be mixed with the board's colours by the
// exclusive-or: its footprint is blackened first, so the foot shows its own.
void drawFoot(Canvas& canvas, const Image& stand, int footX) {
  // The foot is put on black only to find its non-zero pixels, and the second exclusive-or removes
  // it again. For the left foot the shift is 80, so a pixel at x = 40 blackens x = 120.
  canvas.xorBlit(kStandX, kStandY, stand);
  for (int x = kStandX; x <= kStandX + 60; ++x)
    for (int y = kStandY; y <= kStandY + 82; ++y)
      if (canvas.getPixel(x, y) != 0) canvas.setPixel(x + footX - kStandX, y, 0);
  canvas.xorBlit(kStandX, kStandY, stand);
  canvas.xorBlit(footX, kStandY, stand);
}

void recolourFeet(Canvas& canvas, int x1, int x2) {
  for (int x = x1; x <= x2; ++x)
    for (int y = 350; y <= 479; ++y)
      if (canvas.getPixel(x, y) == 2) canvas.setPixel(x, y, 9);
}

}  // namespace

BoardLayout drawBoard(Canvas& c, const Pictures& pictures) {
  BoardLayout layout;
  c.clearScreen();

  c.fillBox(120, 88, 526, 440, 1);
  c.drawBox(119, 87, 527, 441, 9);
  c.drawBox(118, 86, 528, 442, 8);
  c.drawBox(117, 85, 529, 443, 8);
  c.drawBox(116, 84, 530, 444, 3);
  c.drawBox(115, 83, 531, 445, 3);

  drawFoot(c, pictures.leftStandImage, kLeftFootX);
  drawFoot(c, pictures.rightStandImage, kRightFootX);
  recolourFeet(c, 100, 150);
  recolourFeet(c, 495, 550);

  drawBevelFrame(c, 154, 184, 300, 431);
  // Drawn straight onto the board's colour 1, so it shows mixed with that colour, unlike the feet
  // and pegs, which get black beneath them first.
  c.xorBlit(480, 100, pictures.exitDoorImage);

  for (int r = 1; r <= 7; ++r) {
    // Row 1 is the lowest: cy is 410 for r = 1 and 206 for r = 7.
    const int cy = 410 - 34 * (r - 1);
    for (int k = 1; k <= 4; ++k) {
      const int cx = 176 + 34 * (k - 1);
      c.drawCircle(cx, cy, 16, 9);
      c.floodFill(cx, cy, 0, 9);
      c.drawCircle(cx, cy, 17, 3);
      Hole& hole = layout.board(static_cast<std::size_t>(r), static_cast<std::size_t>(k));
      // The corner is kept, not the centre: the first hole of row 1, centred at (176, 410), is
      // stored as (162, 396).
      hole.x = static_cast<std::int16_t>(cx - 14);
      hole.y = static_cast<std::int16_t>(cy - 14);
      hole.colour = 0;
    }
  }

  drawBevelFrame(c, 140, 92, 428, 132);
  for (int i = 1; i <= 7; ++i) {
    const int cx = 124 + 40 * i;
    c.drawCircle(cx, 112, 16, 9);
    c.floodFill(cx, 112, 0, 9);
    // The black fill must come first for the peg to show its own colours. The corner is again 14
    // left of and above the centre: 150 and 98 for i = 1.
    c.xorBlit(110 + 40 * i, 98, pictures.pegImages(static_cast<std::size_t>(i)));
    layout.colourButtons(static_cast<std::size_t>(i)) = {static_cast<std::int16_t>(110 + 40 * i), 98};
  }

  drawBevelFrame(c, 154, 142, 300, 176);
  c.floodFill(155, 143, 0, 7);

  for (int n = 0; n <= 6; ++n) {
    // n runs downwards and r upwards: n = 0 is row 7 with y0 = 197, whose middle, 206, is the
    // height of that row's holes.
    const auto r = static_cast<std::size_t>(7 - n);
    const int y0 = 197 + 34 * n;
    drawBevelFrame(c, 310, y0, 330, y0 + 18);
    c.floodFill(312, y0 + 2, 0, 7);
    layout.checkButtons(r) = {313, static_cast<std::int16_t>(y0 + 2)};
  }

  for (int n = 0; n <= 6; ++n) {
    const auto r = static_cast<std::size_t>(7 - n);
    const int y0 = 197 + 34 * n;
    for (int k = 1; k <= 4; ++k) {
      const int x0 = 350 + 16 * (k - 1);
      drawBevelFrame(c, x0, y0, x0 + 5, y0 + 5);
      c.floodFill(x0 + 2, y0 + 2, 0, 7);
      // Stored one pixel inside the frame: row 7, k = 4 has x0 = 398 and gives (399, 198), with
      // its colour mark 12 lower at (399, 210).
      layout.positionFeedback(r, static_cast<std::size_t>(k)) = {static_cast<std::int16_t>(x0 + 1),
                                                                 static_cast<std::int16_t>(y0 + 1)};
      drawBevelFrame(c, x0, y0 + 12, x0 + 5, y0 + 17);
      c.floodFill(x0 + 2, y0 + 14, 0, 7);
      layout.colourFeedback(r, static_cast<std::size_t>(k)) = {static_cast<std::int16_t>(x0 + 1),
                                                               static_cast<std::int16_t>(y0 + 13)};
    }
  }

  // The time bar starts green; the clock turns it red column by column.
  drawBevelFrame(c, 452, 190, 516, 208);
  c.floodFill(460, 192, 2, 7);
  drawBevelFrame(c, 452, 254, 516, 272);
  c.floodFill(460, 258, 0, 7);
  drawBevelFrame(c, 452, 318, 516, 336);
  c.floodFill(460, 324, 0, 7);
  return layout;
}

}  // namespace zwirbelix
