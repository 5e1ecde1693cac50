#pragma once
// The mouse driver's pointer on the desktop, by the rule every host follows
// (host/shell/pointer_rule.h): free, the arrow sits under the desktop
// pointer and the window can be left freely, and a position the game sets is
// carried over to the desktop pointer; held (a carried peg), the window takes
// the mouse in relative mode and only its motion counts, scaled to canvas
// pixels. The arrow itself is drawn into the presented frame, never into the
// canvas.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>

#include "host/sdl/video/window_geometry.h"
#include "host/shell/pointer_rule.h"

namespace zwirbelix {

namespace pc {
class MouseDriver;
}

// Window pixels of relative motion to canvas pixels along one axis. What is
// left of a canvas pixel waits for the next motion, so slow hand movements
// add up at every scale.
class RelativeMotion {
 public:
  // The whole canvas pixels that windowDelta more window pixels make, where
  // windowSize window pixels show canvasSize canvas pixels.
  int step(int windowDelta, int canvasSize, int windowSize);
  void reset() { carried_.reset(); }

 private:
  CarriedMotion<long> carried_;  // in window pixels times canvas size
};

// A warp of the desktop pointer comes back as a motion event, often a pass or
// more later, after keys or a pad have moved the game's pointer on: it is no
// motion of the player's, and taken as one it would put the pointer back.
class WarpEchoes {
 public:
  static constexpr int kMostPending = 4;  // more and the oldest is forgotten

  void warpedTo(Point at);
  // True when a motion to at is one a warp made; that warp and those before it are then forgotten.
  bool isEcho(Point at);

 private:
  std::array<Point, kMostPending> pending_{};  // oldest first
  int count_ = 0;
};

class SdlPointer {
 public:
  explicit SdlPointer(SDL_Window* window) : window_(window) {}
  SdlPointer(const SdlPointer&) = delete;
  SdlPointer& operator=(const SdlPointer&) = delete;

  // One pass over the host's events: the game's ranges and placements are
  // taken up first, then the player's motion and buttons. canvas is the
  // canvas rectangle in window pixels.
  void beforeEvents(pc::MouseDriver& driver, const SDL_Rect& canvas);
  void onEvent(const SDL_Event& event, pc::MouseDriver& driver);
  void afterEvents(pc::MouseDriver& driver, const SDL_Rect& canvas);

  // Whether the frame must be presented again for the arrow's sake.
  bool changed(const pc::MouseDriver& driver) const;
  // Takes the driver's arrow as the one the next frame shows.
  void beginFrame(const pc::MouseDriver& driver);
  // Draws the part of that arrow, while shown, that falls into band: whole
  // canvas rows of texels from row top on, in the colours the display gives
  // indices 0 (outline) and 15 (fill).
  void draw(std::span<std::uint32_t> band, int top, std::uint32_t outline, std::uint32_t fill) const;
  // The same into canvas indices: 0 the outline, 15 the fill.
  void draw(std::span<std::uint8_t> band, int top) const;

 private:
  struct Drawn {
    bool visible = false;
    int x = 0, y = 0;
    bool operator==(const Drawn&) const = default;
  };

  template <typename Pixel>
  void drawInto(std::span<Pixel> band, int top, Pixel outline, Pixel fill) const;
  void useRelativeMotion(bool relative);
  void warpTo(const pc::MouseDriver& driver, const SDL_Rect& canvas);

  SDL_Window* window_;
  PointerRule rule_;
  bool relative_ = false;
  bool moved_ = false;
  WarpEchoes echoes_;
  int buttons_ = 0;
  std::array<RelativeMotion, 2> motion_{};  // x and y
  std::uint64_t drawnChanges_ = ~std::uint64_t{0};
  Drawn drawn_;
};

}  // namespace zwirbelix
