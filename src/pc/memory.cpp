/*
 * Stores a run of bytes in ascending order through the single-byte write, so a run reaching past
 * 0xFFFFF continues at address 0.
 */
#include "pc/memory.h"

namespace zwirbelix::pc {

void Memory::write(std::uint32_t address, std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) write(address++, b);
}

}  // namespace zwirbelix::pc
