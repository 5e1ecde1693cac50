// The mouse module: the game's interrupt-call routine and the mouse services.
#include "mouse/mouse.h"

#include <charconv>
#include <cstddef>
#include <string_view>

#include "pc/interrupts.h"
#include "platform/unwind.h"

namespace zwirbelix {

namespace {

// Loads AX, BX, CX, DX from the four variables, raises the interrupt in byte
// 26 and stores the registers back; far-called with four near pointers.
constexpr std::string_view kRoutineSource =
    "558BEC56578B760C8B048B760A8B1C8B76088b0C8B76068B14CD218B760C89048B760A891C8B7608890C8B760689145F5E5DCA0800";
constexpr std::size_t kRoutineBytes = 53;
// An even index, so the number is the low half of stub word 13.
constexpr std::size_t kInterruptNumberByte = 26;
constexpr std::int16_t kMouseInterrupt = 0x33;
constexpr std::string_view kNotBuiltMessage = "FEHLER: Maschinenprogramm nicht eingelesen! Abbruch!";
// The program cannot go on without its mouse; the end is a failure.
constexpr int kNotBuiltExitStatus = 1;

// from_chars takes digits of either case and no prefix: "3C" gives 3 * 16 + 12 = 60. If the first
// character is no hex digit, value keeps its 0. k must stay below kRoutineBytes, as the pointer is
// not checked against the text's end.
std::uint8_t routineByte(std::size_t k) {
  std::uint8_t value = 0;
  const char* digits = kRoutineSource.data() + 2 * k;
  std::from_chars(digits, digits + 2, value, 16);
  return value;
}

// The words lie in memory as on the PC: low byte first.
void setStubByte(std::array<std::int16_t, 56>& stub, std::size_t k, std::uint8_t value) {
  // Byte k is one half of word k / 2: byte 26 is the low half of word 13, byte 27 the high half.
  // The other half is kept.
  auto word = static_cast<std::uint16_t>(stub[k / 2]);
  if (k % 2 == 0) {
    word = static_cast<std::uint16_t>((word & 0xFF00) | value);
  } else {
    word = static_cast<std::uint16_t>((word & 0x00FF) | value << 8);
  }
  stub[k / 2] = static_cast<std::int16_t>(word);
}

std::uint8_t stubByte(const std::array<std::int16_t, 56>& stub, std::size_t k) {
  const auto word = static_cast<std::uint16_t>(stub[k / 2]);
  return static_cast<std::uint8_t>(k % 2 == 0 ? word & 0xFF : word >> 8);
}

std::int16_t mouseCall(Machine& m, Mouse& mouse, std::int16_t ax, std::int16_t& bx, std::int16_t& cx,
                       std::int16_t& dx) {
  std::int16_t number = kMouseInterrupt;
  return callInterrupt(m, mouse, number, ax, bx, cx, dx);
}

void mouseCall(Machine& m, Mouse& mouse, int ax, int cx, int dx) {
  std::int16_t bx = 0;
  auto c = static_cast<std::int16_t>(cx);
  auto d = static_cast<std::int16_t>(dx);
  mouseCall(m, mouse, static_cast<std::int16_t>(ax), bx, c, d);
}

}  // namespace

// Needed before any other service. Clearing first leaves the bytes from 53 up at zero, and the
// reset comes last because it already calls through the routine.
void buildInterruptStub(Machine& m, Mouse& mouse) {
  mouse.interruptStub = {};
  for (std::size_t k = 0; k < kRoutineBytes; ++k) setStubByte(mouse.interruptStub, k, routineByte(k));
  mouseReset(m, mouse);
}

std::int16_t callInterrupt(Machine& m, Mouse& mouse, std::int16_t& number, std::int16_t& ax, std::int16_t& bx,
                           std::int16_t& cx, std::int16_t& dx) {
  // A fresh Mouse holds only zeros, so a zero first word means that buildInterruptStub has not run
  // on it.
  if (mouse.interruptStub[0] == 0) {
    m.canvas.printLine(kNotBuiltMessage);
    throw ProgramExit{kNotBuiltExitStatus};
  }
  setStubByte(mouse.interruptStub, kInterruptNumberByte, static_cast<std::uint8_t>(number & 0xFF));
  pc::Registers regs{static_cast<std::uint16_t>(ax), static_cast<std::uint16_t>(bx), static_cast<std::uint16_t>(cx),
                     static_cast<std::uint16_t>(dx)};
  m.pc.interrupts.raise(stubByte(mouse.interruptStub, kInterruptNumberByte), regs);
  // All four of the caller's variables are overwritten; without a handler they get their own
  // values back.
  ax = static_cast<std::int16_t>(regs.ax);
  bx = static_cast<std::int16_t>(regs.bx);
  cx = static_cast<std::int16_t>(regs.cx);
  dx = static_cast<std::int16_t>(regs.dx);
  return ax;
}

void mouseReset(Machine& m, Mouse& mouse) {
  mouseCall(m, mouse, 0, 0, 0);  // the driver's status is not looked at
  // As 16-bit values these become -1 and -256; the unsigned casts in callInterrupt restore 0xFFFF
  // and 0xFF00.
  mouseCall(m, mouse, 10, 0xFFFF, 0xFF00);
}

void showMousePointer(Machine& m, Mouse& mouse) { mouseCall(m, mouse, 1, 0, 0); }

void hideMousePointer(Machine& m, Mouse& mouse) { mouseCall(m, mouse, 2, 0, 0); }

// One call fetches buttons and position together. The registers start at 0, so without a handler
// the reading is 0, 0, 0.
void readMouse(Machine& m, Mouse& mouse) {
  std::int16_t bx = 0, cx = 0, dx = 0;
  mouseCall(m, mouse, 3, bx, cx, dx);
  mouse.buttons = bx;
  mouse.x = cx;
  mouse.y = dx;
}

void setMousePosition(Machine& m, Mouse& mouse, int x, int y) { mouseCall(m, mouse, 4, x, y); }

void setMouseRangeX(Machine& m, Mouse& mouse, int min, int max) { mouseCall(m, mouse, 7, min, max); }

// The lower bound goes in cx, the upper in dx. Equal bounds, such as 145 and 145, hold the pointer
// on one row.
void setMouseRangeY(Machine& m, Mouse& mouse, int min, int max) { mouseCall(m, mouse, 8, min, max); }

}  // namespace zwirbelix
