#pragma once
// The random generator: uniform values in [0, 1), seeded from a clock reading.
#include <cstdint>
#include <string_view>

namespace zwirbelix {

class Random {
 public:
  void seed(float clockSeconds);
  // From a text instead of a clock reading: its 64-bit FNV-1a hash goes
  // where a clock reading's bits go, so the same text gives the same values everywhere.
  void seedWithText(std::string_view text);
  double next();

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace zwirbelix
