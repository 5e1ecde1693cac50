#pragma once
// A zero-filled array whose pages the system backs only once they are
// written: a large table that is mostly never touched, such as the PC's
// memory or its port map, then costs no more than the part in use.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace zwirbelix::pc {

// T must be a type for which all-zero bytes are the zero value; a null
// pointer is on every platform this runs on.
template <typename T>
class ZeroPages {
  static_assert(std::is_trivial_v<T>);

 public:
  explicit ZeroPages(std::size_t count) : items_(static_cast<T*>(std::calloc(count, sizeof(T)))) {
    if (!items_) throw std::bad_alloc();
  }

  T& operator[](std::size_t i) { return items_.get()[i]; }
  const T& operator[](std::size_t i) const { return items_.get()[i]; }

 private:
  struct Free {
    void operator()(T* items) const { std::free(items); }
  };
  std::unique_ptr<T, Free> items_;
};

}  // namespace zwirbelix::pc
