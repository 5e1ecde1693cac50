#pragma once
// The random generator: uniform values in [0, 1), seeded from a clock reading.
#include <cstdint>

namespace zwirbelix {

class Random {
 public:
  void seed(float clockSeconds);
  double next();

 private:
  std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace zwirbelix
