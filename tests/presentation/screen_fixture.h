#pragma once
// A game on the headless host, for tests that draw on its canvas.
#include "game/game.h"
#include "host/headless/headless_host.h"
#include "platform/machine.h"

namespace zwirbelix {

struct HeadlessGame {
  HeadlessHost host{"14:00:00"};
  Machine machine{host};
  Game g{machine};
};

// Every pixel of a and b in the rectangle (x1, y1)-(x2, y2), edges included, is equal.
inline bool sameIn(const Canvas& a, const Canvas& b, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
  return true;
}

}  // namespace zwirbelix
