#pragma once
// The mouse services, reached through the game's own interrupt-call routine.
#include <cstdint>

#include "game/game.h"

namespace zwirbelix {

void buildInterruptStub(Game& g);
// Registers passed by reference; returns the new ax.
std::int16_t callInterrupt(Game& g, std::int16_t& number, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
                           std::int16_t& dx);
void mouseReset(Game& g);
void showMousePointer(Game& g, std::int16_t& flag);  // flag becomes 1 (show) or 2 (hide)
void showMousePointer(Game& g, int flag);            // 0 hides, anything else shows
void readMouse(Game& g);                             // fills mouseButtons, mouseX, mouseY
void setMousePosition(Game& g, int x, int y);
void setMouseRangeX(Game& g, int min, int max);
void setMouseRangeY(Game& g, int min, int max);
void setMickeyRatio(Game& g, int n);

}  // namespace zwirbelix
