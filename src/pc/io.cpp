#include "pc/io.h"

namespace zwirbelix::pc {

Io::Io(std::function<std::uint64_t()> nowMicros, std::function<AudioSink*()> sink)
    : dma_(memory_), card_(dma_, std::move(nowMicros), std::move(sink)) {
  dma_.attachTo(bus_);
  card_.attachTo(bus_);
}

// The DMA controller's counters move only when the card pulls, so the card
// must be up to date before anyone looks at either.
std::uint8_t Io::in(std::uint16_t port) {
  card_.catchUp();
  return bus_.in(port);
}

void Io::out(std::uint16_t port, std::uint8_t value) {
  card_.catchUp();
  bus_.out(port, value);
}

}  // namespace zwirbelix::pc
