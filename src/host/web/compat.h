#pragma once
// What the browser compiler's C++ library still lacks of C++20, for the
// browser build only (included before every file of it).
#include <bit>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// The browser's file system has no holes and knows no names for asking
// after them; with the Linux values its seek answers EINVAL, which the score
// file's copy takes to mean "all of it is data".
#include <unistd.h>
#if !defined(SEEK_DATA)
#define SEEK_DATA 3
#define SEEK_HOLE 4
#endif
