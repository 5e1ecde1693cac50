#include "platform/random.h"

#include <bit>
#include <cstdint>

namespace zwirbelix {

namespace {

// splitmix64: every seed, even neighbouring clock readings, gives an unrelated sequence.
std::uint64_t splitmix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::seed(float clockSeconds) {
  std::uint64_t mix = std::bit_cast<std::uint32_t>(clockSeconds);
  state_ = splitmix(mix);
}

void Random::seedWithText(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  state_ = splitmix(hash);
}

double Random::next() {
  // The top 53 bits make a double evenly spread over [0, 1), never 1.
  return static_cast<double>(splitmix(state_) >> 11) * 0x1.0p-53;
}

}  // namespace zwirbelix
