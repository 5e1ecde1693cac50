#pragma once
/*
 * Conventional memory: 1 MiB, byte addressed by a 20-bit physical address
 * (segment x 16 + offset). Addresses beyond 0xFFFFF wrap to 0, as on the
 * 8086's address bus. The CPU side (the game) and the DMA controller share it.
 * It starts zeroed; only the pages written to take up the host's memory.
 */
#include <cstdint>
#include <span>

#include "pc/zero_pages.h"

namespace zwirbelix::pc {

class Memory {
 public:
  static constexpr std::uint32_t kSize = 1u << 20;
  static constexpr std::uint32_t kAddressMask = kSize - 1;

  Memory() : bytes_(kSize) {}

  std::uint8_t read(std::uint32_t address) const { return bytes_[address & kAddressMask]; }
  void write(std::uint32_t address, std::uint8_t value) { bytes_[address & kAddressMask] = value; }
  void write(std::uint32_t address, std::span<const std::uint8_t> bytes);

 private:
  ZeroPages<std::uint8_t> bytes_;
};

}  // namespace zwirbelix::pc
