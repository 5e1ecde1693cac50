#pragma once
// The page's pointer, followed by the rule every host follows
// (host/shell/pointer_rule.h): held is the page's pointer lock, asked for
// exactly while the game confines the pointer; the lock may be refused or
// lost (Esc), so what counts is whether the page holds it. A page cannot move
// the player's pointer, so where the desktop would put it the game's pointer
// instead goes on from its own place by the hand's motion. Plain arithmetic
// on what web/pointer.js reports, free of the browser, so that it is tested
// beside the desktop's.
#include <array>
#include <optional>

#include "host/shell/pointer_rule.h"

namespace zwirbelix {

namespace pc {
class MouseDriver;
}

// What the page saw of its pointer since the last pass.
struct PageReading {
  bool moved = false;
  double x = 0, y = 0;  // where it stands, in canvas pixels, while not locked
  bool locked = false;
  double dx = 0, dy = 0;  // locked motion in canvas pixels
  bool over = false;      // over the canvas
  bool crossed = false;   // it crossed the canvas's edge
};

class PagePointer {
 public:
  // Whether the page must now be asked to hold the pointer (true) or let it
  // go (false); none while the game's wish is unchanged.
  std::optional<bool> holdToAsk(const pc::MouseDriver& driver);
  // One pass: the page's reading moves the game's pointer.
  void follow(const PageReading& reading, pc::MouseDriver& driver);

 private:
  PointerRule rule_;
  bool asked_ = false;  // the page was asked to hold the pointer
  // Where the page's pointer stood at the last pass, and whether over the canvas.
  double pageX_ = 0, pageY_ = 0;
  bool pageOver_ = false;
  // Where the game's pointer stands from the page's since the game put it
  // somewhere the page could not move the player's pointer to.
  std::array<double, 2> offset_{};
  std::array<CarriedMotion<double>, 2> motion_{};  // x and y
};

}  // namespace zwirbelix
