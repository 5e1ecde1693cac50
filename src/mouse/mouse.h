#pragma once
// The mouse module (once called MAUSMODL): the game's own interrupt-call
// routine and the mouse services built on it.
#include <array>
#include <cstdint>
#include <exception>

#include "platform/machine.h"

namespace zwirbelix {

// What the mouse module keeps: the routine's bytes (56 words, low byte first)
// and the last reading.
struct Mouse {
  std::array<std::int16_t, 56> interruptStub{};
  std::int16_t buttons = 0, x = 0, y = 0;
};

void buildInterruptStub(Machine& m, Mouse& mouse);
// Registers passed by reference; returns the new ax.
std::int16_t callInterrupt(Machine& m, Mouse& mouse, std::int16_t& number, std::int16_t& ax, std::int16_t& bx,
                           std::int16_t& cx, std::int16_t& dx);
void mouseReset(Machine& m, Mouse& mouse);
// The driver counts: every hide is undone by exactly one show.
void showMousePointer(Machine& m, Mouse& mouse);
void hideMousePointer(Machine& m, Mouse& mouse);
void readMouse(Machine& m, Mouse& mouse);  // fills buttons, x, y
void setMousePosition(Machine& m, Mouse& mouse, int x, int y);
void setMouseRangeX(Machine& m, Mouse& mouse, int min, int max);
void setMouseRangeY(Machine& m, Mouse& mouse, int min, int max);

// Hides the pointer for a scope and shows it again when the scope is left
// normally. An ending that unwinds through the scope leaves the pointer
// hidden, as the ending expects.
class PointerHidden {
 public:
  PointerHidden(Machine& m, Mouse& mouse) : machine_(m), mouse_(mouse) { hideMousePointer(m, mouse); }
  ~PointerHidden() {
    if (std::uncaught_exceptions() == unwinding_) showMousePointer(machine_, mouse_);
  }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  Machine& machine_;
  Mouse& mouse_;
  int unwinding_ = std::uncaught_exceptions();
};

}  // namespace zwirbelix
