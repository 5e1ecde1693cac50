#pragma once
// Pictures and data tables, the board, the peg animations, the large
// lettering with its frame, and the title screen.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"

namespace zwirbelix {

// Pictures and tables.
Image decodePictureBlock(const std::vector<std::uint16_t>& words);
void loadGameGraphics(Game& g);
// Fill cycleEntries / cycleColours (sets 1..3, entries 1..10) afresh from the built-in data.
void loadCycleTables(Game& g);
std::vector<std::pair<int, std::string>> instructionLines();

// Lettering.
void drawLargeText(Canvas& canvas, std::string_view text, int x, int y, int colour, int edge);
void drawBevelFrame(Canvas& canvas, int x1, int y1, int x2, int y2);
// Lettering over its shadow: the shadow one pixel right and down, then the text at (x, y).
void drawShadowedText(Canvas& canvas, std::string_view text, int x, int y, int shadow, int shadowEdge, int colour,
                      int edge);

// Board.
void drawBoard(Game& g);

// Animations: the carried peg falls and lands (bursting an old one).
void dropPeg(Game& g);
void burstPeg(Game& g, int row);

// A peg move's exclusive-or pictures go on and off the screen through its
// record (GameState::move), so that an abandoned move can be taken back.
void putMovePicture(Game& g, double x, double y, const Image& image);
void takeMovePicture(Game& g, double x, double y, const Image& image);
// The pointer as a move leaves it: free on the whole screen, at home, shown.
void releasePointer(Game& g);
// Removes what an abandoned move still shows, redraws a hole it cleared as the
// board holds it and releases the pointer it holds. Nothing without a move.
void takeBackMove(Game& g);

// Palette cycling, shared by the title screen and the score board: a set's
// colours move one entry towards entry 1; applying puts them into the palette.
void rotateCycleSet(GameState& s, std::size_t set);
void applyCycleSet(Game& g, std::size_t set);

// Title screen: returns after a key, with the default palette.
void showTitleScreen(Game& g);

}  // namespace zwirbelix
