#pragma once
// How every host follows the player's pointer, the desktop's window and the
// page alike. While the game lets the pointer roam the whole screen the
// player's own pointer counts where it stands; while the game holds it in a
// smaller range (a carried peg) the host holds the player's pointer and only
// its motion counts. When the host lets go, or the game puts its pointer
// somewhere while the player's is free, the player's pointer goes to the
// game's (a page, which cannot move it, goes on from there by the hand's
// motion). A host reads its own pointer and does what this says.
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace zwirbelix {

namespace pc {
class MouseDriver;
}

// Held motion along one axis, in amounts of which unit make one canvas
// pixel: whole pixels are passed on, truncated toward zero, and what is left
// waits for the next motion, so slow hand movements add up at every scale.
// Whole window pixels carry exactly as long; a page's fractions as double.
template <class Amount>
class CarriedMotion {
 public:
  int step(Amount amount, Amount unit) {
    carried_ += amount;
    Amount whole = carried_ / unit;
    if constexpr (std::is_floating_point_v<Amount>) whole = std::trunc(whole);
    carried_ -= whole * unit;
    return static_cast<int>(whole);
  }
  void reset() { carried_ = Amount{}; }

 private:
  Amount carried_{};
};

class PointerRule {
 public:
  // Whether the game wants the player's pointer held.
  static bool wantsHold(const pc::MouseDriver& driver);

  struct Pass {
    bool holdBegins = false;  // held motion starts afresh: nothing carried counts
    bool warp = false;        // the player's pointer goes to where the game's is
  };
  // One pass over the host's pointer. held: whether the host holds the
  // player's pointer now (it may have been refused, or lost it); over:
  // whether the player's pointer is over the game's window or canvas. A
  // pointer elsewhere is the player's, never moved.
  Pass pass(const pc::MouseDriver& driver, bool held, bool over);

 private:
  bool held_ = false;
  std::uint64_t seenPlacements_ = ~std::uint64_t{0};
};

}  // namespace zwirbelix
