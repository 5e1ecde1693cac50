/*
 * Gives the game its mouse by raising interrupt 0x33 on the emulated PC. buildInterruptStub must
 * run first: it unpacks a routine from hex text into the game state, and callInterrupt ends the
 * program while that routine's first word is zero. The services put a function number in ax and
 * arguments in cx and dx, then go through callInterrupt. Of the routine's bytes it uses only the
 * interrupt number; the call itself goes to the handler in the interrupt table.
 */
#include "mouse/mausmodl.h"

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
constexpr std::size_t kInterruptNumberByte = 26;
constexpr std::int16_t kMouseInterrupt = 0x33;
constexpr std::string_view kNotBuiltMessage = "FEHLER: Maschinenprogramm nicht eingelesen! Abbruch!";
// The program cannot go on without its mouse; the end is a failure.
constexpr int kNotBuiltExitStatus = 1;

// Accepts both cases, as the routine's text mixes them; any other character counts as 0 without an
// error.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// The words lie in memory as on the PC: low byte first.
void setStubByte(std::array<std::int16_t, 56>& stub, std::size_t k, std::uint8_t value) {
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

std::int16_t mouseCall(Game& g, std::int16_t ax, std::int16_t& bx, std::int16_t& cx, std::int16_t& dx) {
  std::int16_t number = kMouseInterrupt;
  return callInterrupt(g, number, ax, bx, cx, dx);
}

// For calls whose answer is not wanted: the driver's replies land in local copies and are dropped.
void mouseCall(Game& g, int ax, int cx, int dx) {
  std::int16_t bx = 0;
  auto c = static_cast<std::int16_t>(cx);
  auto d = static_cast<std::int16_t>(dx);
  mouseCall(g, static_cast<std::int16_t>(ax), bx, c, d);
}

}  // namespace

void buildInterruptStub(Game& g) {
  GameState& s = g.state;
  s.interruptStub = {};
  for (std::size_t k = 0; k < kRoutineBytes; ++k) {
    const int value = hexDigit(kRoutineSource[2 * k]) * 16 + hexDigit(kRoutineSource[2 * k + 1]);
    setStubByte(s.interruptStub, k, static_cast<std::uint8_t>(value));
  }
  s.interruptStubCreated = true;
  // Comes last because it goes through callInterrupt, which needs the routine in place.
  mouseReset(g);
}

std::int16_t callInterrupt(Game& g, std::int16_t& number, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
                           std::int16_t& dx) {
  GameState& s = g.state;
  if (s.interruptStub[0] == 0) {
    g.canvas.printLine(kNotBuiltMessage);
    throw ProgramExit{kNotBuiltExitStatus};
  }
  // Only the low byte of number counts; it is written into the routine and read back from there
  // for the raise.
  setStubByte(s.interruptStub, kInterruptNumberByte, static_cast<std::uint8_t>(number & 0xFF));
  pc::Registers regs{static_cast<std::uint16_t>(ax), static_cast<std::uint16_t>(bx), static_cast<std::uint16_t>(cx),
                     static_cast<std::uint16_t>(dx)};
  g.machine.pc.interrupts.raise(stubByte(s.interruptStub, kInterruptNumberByte), regs);
  ax = static_cast<std::int16_t>(regs.ax);
  bx = static_cast<std::int16_t>(regs.bx);
  cx = static_cast<std::int16_t>(regs.cx);
  dx = static_cast<std::int16_t>(regs.dx);
  return ax;
}

void mouseReset(Game& g) {
  mouseCall(g, 0, 0, 0);  // the driver's status is not looked at
  mouseCall(g, 10, 0xFFFF, 0xFF00);
}

// The flag itself travels as ax, so after the call it holds whatever ax the handler left. Set it
// again before each call: a 2 left over from hiding is not zero and would show the pointer.
void showMousePointer(Game& g, std::int16_t& flag) {
  flag = flag != 0 ? 1 : 2;
  std::int16_t bx = 0, cx = 0, dx = 0;
  std::int16_t number = kMouseInterrupt;
  callInterrupt(g, number, flag, bx, cx, dx);
}

void showMousePointer(Game& g, int flag) {
  // Compared before narrowing: 65536 cast straight to 16 bits would be 0 and hide the pointer.
  auto variable = static_cast<std::int16_t>(flag != 0);
  showMousePointer(g, variable);
}

void readMouse(Game& g) {
  GameState& s = g.state;
  std::int16_t bx = 0, cx = 0, dx = 0;
  mouseCall(g, 3, bx, cx, dx);
  s.mouseButtons = bx;
  s.mouseX = cx;
  s.mouseY = dx;
}

void setMousePosition(Game& g, int x, int y) { mouseCall(g, 4, x, y); }

void setMouseRangeX(Game& g, int min, int max) { mouseCall(g, 7, min, max); }

void setMouseRangeY(Game& g, int min, int max) { mouseCall(g, 8, min, max); }

// The second value is twice the first: n = 8 sends 8 in cx and 16 in dx.
void setMickeyRatio(Game& g, int n) { mouseCall(g, 15, n, 2 * n); }

}  // namespace zwirbelix
