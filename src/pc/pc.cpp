/*
 * Starts the clock at a constant 0 until the host assigns nowMicros, and puts the mouse on its
 * interrupt.
 */
#include "pc/pc.h"

#include <algorithm>

namespace zwirbelix::pc {

Pc::Pc() : nowMicros([] { return std::uint64_t{0}; }) { mouse.attach(interrupts); }

std::uint64_t Pc::nextDeadlineMicros() const { return io.nextDeadlineMicros(); }

}  // namespace zwirbelix::pc
