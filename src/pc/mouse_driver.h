#pragma once
// Interrupt 0x33 mouse driver (placeholder until the mouse lands).
#include <cstdint>

namespace zwirbelix::pc {

class InterruptTable;

class MouseDriver {
 public:
  void attach(InterruptTable&) {}
  int x() const { return x_; }
  int y() const { return y_; }
  bool visible() const { return false; }

 private:
  int x_ = 320, y_ = 240;
};

}  // namespace zwirbelix::pc
