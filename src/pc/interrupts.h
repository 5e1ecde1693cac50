#pragma once
// The interrupt table: a handler per interrupt number, taking the registers.
#include <array>
#include <cstdint>
#include <functional>

namespace zwirbelix::pc {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

class InterruptTable {
 public:
  using Handler = std::function<void(Registers&)>;
  void install(std::uint8_t number, Handler handler) { handlers_[number] = std::move(handler); }
  // An interrupt without a handler leaves the registers as they were.
  void raise(std::uint8_t number, Registers& regs) const {
    if (handlers_[number]) handlers_[number](regs);
  }

 private:
  std::array<Handler, 256> handlers_{};
};

}  // namespace zwirbelix::pc
