#pragma once
// The large lettering, over its shadow, and the bevelled frame around it.
#include <string_view>

#include "platform/canvas.h"

namespace zwirbelix {

void drawLargeText(Canvas& canvas, std::string_view text, int x, int y, int colour, int edge);
void drawBevelFrame(Canvas& canvas, int x1, int y1, int x2, int y2);
// Lettering over its shadow: the shadow one pixel right and down, then the text at (x, y).
void drawShadowedText(Canvas& canvas, std::string_view text, int x, int y, int shadow, int shadowEdge, int colour,
                      int edge);
// Where the 8-pixel lettering of text starts so that it is centred on the screen.
int centredX(std::string_view text);

}  // namespace zwirbelix
