/*
 * Turns indices that start at 1 into offsets in zero-based arrays by subtracting one, so row 7,
 * column 4 reads items[6][3]. The range is checked by assert alone: with NDEBUG defined nothing
 * stops an index of 0, so callers must keep to 1 up to the size.
 */
#pragma once
// Tables indexed from 1, as the game counts rows, holes, colours and entries.
#include <array>
#include <cassert>
#include <cstddef>

namespace zwirbelix {

template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> items{};

  T& operator()(std::size_t i) {
    assert(i >= 1 && i <= N);
    return items[i - 1];
  }
  const T& operator()(std::size_t i) const {
    assert(i >= 1 && i <= N);
    return items[i - 1];
  }
  static constexpr std::size_t size() { return N; }
  bool operator==(const OneBased&) const = default;
};

template <typename T, std::size_t Rows, std::size_t Cols>
struct OneBased2 {
  std::array<std::array<T, Cols>, Rows> items{};

  T& operator()(std::size_t r, std::size_t c) {
    assert(r >= 1 && r <= Rows && c >= 1 && c <= Cols);
    return items[r - 1][c - 1];
  }
  const T& operator()(std::size_t r, std::size_t c) const {
    assert(r >= 1 && r <= Rows && c >= 1 && c <= Cols);
    return items[r - 1][c - 1];
  }
};

}  // namespace zwirbelix
