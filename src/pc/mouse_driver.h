#pragma once
// Interrupt 0x33 mouse driver for the 640 x 480 16-colour screen, two buttons.
//
//   AX  service                     in                         out
//   0   reset                       -                          AX 0xFFFF (driver present), BX 2 (buttons);
//                                                              pointer hidden once, centred (320, 240),
//                                                              free on 0..639 x 0..479
//   1   show pointer                -                          -   (a show never lifts above visible)
//   2   hide pointer                -                          -   (hides nest: each needs its show)
//   3   read buttons and position   -                          BX buttons (bit 0 left, bit 1 right),
//                                                              CX x, DX y
//   4   set position                CX x, DX y                 -   (clamped into the ranges)
//   7   horizontal range            CX min, DX max             -   (swapped when given backwards;
//   8   vertical range              CX min, DX max             -    the pointer is moved inside)
//   10  text-mode pointer           BX type, CX/DX masks       -   (no effect on the graphics screen)
//   15  mickeys per 8 pixels        CX horizontal, DX vertical -   (no effect: the host moves in pixels)
//   other services leave the registers as they were.
//
// Coordinates are signed 16-bit values; ranges are kept inside the screen.
// The host side reports the buttons and the motion in canvas pixels and reads
// back what it needs to draw the pointer and to decide how to follow the
// player's hand.
#include <cstdint>

namespace zwirbelix::pc {

class InterruptTable;
struct Registers;

// Sees what the host does to the pointer, in order, before the driver takes
// it: a recorder around the game listens here.
class HostPointerWatch {
 public:
  virtual ~HostPointerWatch() = default;
  virtual void pointerMovedTo(int x, int y) = 0;
  virtual void pointerMovedBy(int dx, int dy) = 0;
  virtual void buttonsSet(int buttons) = 0;
};

struct MouseRange {
  int min = 0, max = 0;
  bool operator==(const MouseRange&) const = default;
};

class MouseDriver {
 public:
  static constexpr std::uint8_t kInterrupt = 0x33;
  static constexpr int kScreenWidth = 640;
  static constexpr int kScreenHeight = 480;
  static constexpr int kLeftButton = 1;
  static constexpr int kRightButton = 2;

  MouseDriver() { reset(); }
  MouseDriver(const MouseDriver&) = delete;  // the interrupt table holds on to it
  MouseDriver& operator=(const MouseDriver&) = delete;

  void attach(InterruptTable& table);
  void service(Registers& regs);

  // Host side. Buttons are the driver's bits; a press that is released before
  // the game has read the buttons is still reported by the next read, so no
  // quick click is lost between two polls.
  void setButtons(int buttons);
  void moveTo(int x, int y);  // absolute, canvas pixels, clamped into the ranges
  void moveBy(int dx, int dy);
  // None by default.
  void watchHost(HostPointerWatch* watch) { watch_ = watch; }

  int x() const { return x_; }
  int y() const { return y_; }
  int buttons() const { return buttons_; }
  bool visible() const { return visibility_ >= 0; }
  // Hides not yet answered by a show: 0 when the pointer is visible.
  int hideDepth() const { return visibility_ < 0 ? -visibility_ : 0; }
  MouseRange rangeX() const { return rangeX_; }
  MouseRange rangeY() const { return rangeY_; }
  // The game holds the pointer inside less than the whole screen.
  bool confined() const;
  // Changes whenever what the host draws may have changed (position,
  // visibility, ranges).
  std::uint64_t changes() const { return changes_; }
  // Changes whenever the game put the pointer somewhere the host's pointer is
  // not (reset, set position, a range that moved it), so the host can follow.
  std::uint64_t placements() const { return placements_; }
  // Counts the game's readings of the buttons and position: a host can tell
  // whether the game listens to the pointer, shown or not.
  std::uint64_t reads() const { return reads_; }
  // Changes whenever the game's next read may report something else: the
  // host's motion and buttons, the game's own placing, and a read that used
  // up a press released before it.
  std::uint64_t readingChanges() const { return readingChanges_; }

 private:
  void reset();
  bool moveClamped(int x, int y);

  int x_ = 0, y_ = 0;
  int buttons_ = 0;
  int unreadPresses_ = 0;
  int visibility_ = -1;  // 0 visible; every hide below it
  MouseRange rangeX_, rangeY_;
  std::uint64_t changes_ = 0;
  std::uint64_t placements_ = 0;
  std::uint64_t reads_ = 0;
  std::uint64_t readingChanges_ = 0;
  HostPointerWatch* watch_ = nullptr;
};

}  // namespace zwirbelix::pc
