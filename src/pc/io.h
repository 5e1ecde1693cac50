#pragma once
// I/O ports, memory, DMA controller and sound card (placeholder until sound lands).
#include <cstdint>
#include <limits>

namespace zwirbelix::pc {

class AudioSink;

class Io {
 public:
  std::uint8_t in(std::uint16_t) { return 0xFF; }
  void out(std::uint16_t, std::uint8_t) {}
  std::uint64_t nextDeadlineMicros() const { return std::numeric_limits<std::uint64_t>::max(); }
};

}  // namespace zwirbelix::pc
