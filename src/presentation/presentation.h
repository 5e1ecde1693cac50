#pragma once
// Pictures and data tables, the board, the peg animations, the large
// lettering with its frame, palette cycling and the title screen.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mouse/mausmodl.h"
#include "platform/canvas.h"
#include "platform/machine.h"
#include "platform/one_based.h"
#include "platform/random.h"
#include "presentation/board_layout.h"
#include "sound/sound.h"

namespace zwirbelix {

// The game's pictures, decoded from the built-in blocks.
struct Pictures {
  OneBased<Image, 7> pegImages;  // by colour
  Image leftStandImage, rightStandImage, tickImage, exitDoorImage;
};

// Pictures and tables.
Image decodePictureBlock(const std::vector<std::uint16_t>& words);
// Sets the game's palette and decodes its pictures.
Pictures loadGameGraphics(Canvas& canvas);
std::vector<std::pair<int, std::string>> instructionLines();

// Lettering.
void drawLargeText(Canvas& canvas, std::string_view text, int x, int y, int colour, int edge);
void drawBevelFrame(Canvas& canvas, int x1, int y1, int x2, int y2);
// Lettering over its shadow: the shadow one pixel right and down, then the text at (x, y).
void drawShadowedText(Canvas& canvas, std::string_view text, int x, int y, int shadow, int shadowEdge, int colour,
                      int edge);
// Where the 8-pixel lettering of text starts so that it is centred on the screen.
int centredX(std::string_view text);

// Board: draws it and tells where everything on it lies.
BoardLayout drawBoard(Canvas& canvas, const Pictures& pictures);

// What a peg move in flight (carried, falling, bursting) shows beyond the
// board as its holes hold it, and whether it holds the pointer: the clock's
// last tick can abandon the move halfway, and the ending takes it back first.
struct MoveInFlight {
  struct Picture {
    double x = 0, y = 0;
    Image image;  // a copy: a burst's fragments end with the burst
  };
  std::vector<Picture> pictures;  // exclusive-or pictures on the screen
  // A hole the burst has cleared while the board still gives it the old peg; row 0: none.
  int clearedRow = 0, clearedColumn = 0;
  bool pointerHeld = false;  // hidden once and held to the carrier line
};
// A peg move's exclusive-or pictures go on and off the screen through its
// record, so that an abandoned move can be taken back.
void putMovePicture(Canvas& canvas, MoveInFlight& move, double x, double y, const Image& image);
void takeMovePicture(Canvas& canvas, MoveInFlight& move, double x, double y, const Image& image);
// The pointer as a move leaves it: free on the whole screen, at home, shown.
void releasePointer(Machine& m, Mouse& mouse, MoveInFlight& move);
// Removes what an abandoned move still shows, redraws a hole it cleared as the
// board holds it and releases the pointer it holds, beside the code area.
// Nothing without a move.
void takeBackMove(Machine& m, Mouse& mouse, const Pictures& pictures, const BoardLayout& layout, MoveInFlight& move);

// Animations: the carried peg of the given colour falls down its column to
// the given row and lands there, bursting a peg that stands in its way.
struct PegDrop {
  PegColour colour = 0;
  int column = 0;
  int row = 0;
};
void dropPeg(Machine& m, Mouse& mouse, Sound& sound, const Pictures& pictures, BoardLayout& layout, Random& random,
             MoveInFlight& move, const PegDrop& drop);

// Palette cycling, shared by the title screen and the score board: sets 1..3
// of entries 1..10 (slot 0 unused), each entry a palette index and the colour
// it shows now.
struct CycleSets {
  std::array<std::array<std::int16_t, 11>, 4> entries{};
  std::array<std::array<std::int32_t, 11>, 4> colours{};
};
// Fills sets 1..3 afresh from the built-in data.
void loadCycleTables(CycleSets& cycling);
// A set's colours move one entry towards entry 1; applying puts them into the palette.
void rotateCycleSet(CycleSets& cycling, std::size_t set);
void applyCycleSet(Canvas& canvas, const CycleSets& cycling, std::size_t set);

inline constexpr int kStepsPerCycleSet = 150;
// Which set turns and how many steps it has turned; after kStepsPerCycleSet
// steps the next of sets 1..sets takes over.
struct CycleRun {
  int sets = 3;
  int set = 1;
  int steps = 0;
};
// One step: the running set turns and shows, then one frame's wait.
void cycleStep(Machine& m, CycleSets& cycling, CycleRun& run);

// Title screen: returns after a key, with the default palette.
void showTitleScreen(Machine& m, CycleSets& cycling);

}  // namespace zwirbelix
