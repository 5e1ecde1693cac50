// The mouse module: its routine bytes, the interrupt call and every service.
#include "mouse/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "host/headless/headless_host.h"
#include "pc/interrupts.h"
#include "platform/clock.h"
#include "platform/unwind.h"

namespace zwirbelix::test {
namespace {

// The routine as the processor reads it.
constexpr std::array<std::uint8_t, 53> kRoutine = {
    0x55, 0x8B, 0xEC, 0x56, 0x57,  // push bp; mov bp, sp; push si; push di
    0x8B, 0x76, 0x0C, 0x8B, 0x04,  // mov si, [bp+12]; mov ax, [si]
    0x8B, 0x76, 0x0A, 0x8B, 0x1C,  // mov si, [bp+10]; mov bx, [si]
    0x8B, 0x76, 0x08, 0x8B, 0x0C,  // mov si, [bp+8];  mov cx, [si]   (written "8b0C")
    0x8B, 0x76, 0x06, 0x8B, 0x14,  // mov si, [bp+6];  mov dx, [si]
    0xCD, 0x21,                    // int 21h, the number overwritten before each call
    0x8B, 0x76, 0x0C, 0x89, 0x04,  // mov si, [bp+12]; mov [si], ax
    0x8B, 0x76, 0x0A, 0x89, 0x1C,  // ... bx
    0x8B, 0x76, 0x08, 0x89, 0x0C,  // ... cx
    0x8B, 0x76, 0x06, 0x89, 0x14,  // ... dx
    0x5F, 0x5E, 0x5D,              // pop di; pop si; pop bp
    0xCA, 0x08, 0x00,              // retf 8
};

// Gives byte k of the stub in memory order; k must be below 112, the size of its 56 words.
std::uint8_t byteOf(const std::array<std::int16_t, 56>& stub, std::size_t k) {
  std::uint8_t bytes[112];
  static_assert(sizeof bytes == sizeof stub);
  std::memcpy(bytes, stub.data(), sizeof bytes);  // the PC's byte order is this machine's
  return bytes[k];
}

// Gives each test its own machine and a Mouse whose routine is not built yet, so a test calls
// buildInterruptStub itself where it needs one. The host is declared before the machine because
// the machine is constructed from it.
class MouseModuleTest : public ::testing::Test {
 protected:
  // Takes interrupt 0x33 (or another) away from the driver and records the calls.
  void spyOn(std::uint8_t number, std::function<void(pc::Registers&)> answer = {}) {
    // The handler keeps its own copy of answer, since it runs long after spyOn has returned. It
    // replaces whatever handled the number before, so after a spy on 0x33 the driver no longer
    // sees the calls.
    machine.pc.interrupts.install(number, [this, answer](pc::Registers& r) {
      // Recorded before the answer changes the registers, so calls holds what the module passed
      // in. The list grows until a test clears it.
      calls.push_back(r);
      if (answer) answer(r);
    });
  }
  pc::MouseDriver& driver() { return machine.pc.mouse; }

  HeadlessHost host{"14:00:00"};
  Machine machine{host};
  Mouse mouse;
  std::vector<pc::Registers> calls;
};

TEST_F(MouseModuleTest, BuildDecodesTheRoutineAndLeavesTheRestZero) {
  buildInterruptStub(machine, mouse);
  for (std::size_t k = 0; k < 112; ++k) {
    // The routine fills the first 53 bytes; the other 59 must be zero.
    std::uint8_t want = k < kRoutine.size() ? kRoutine[k] : 0;
    // The five rows before the int instruction take bytes 0 to 24, its opcode 0xCD is byte 25, and
    // so its number is byte 26.
    if (k == 26) want = 0x33;  // the reset has called the mouse interrupt
    EXPECT_EQ(byteOf(mouse.interruptStub, k), want) << "byte " << k;
  }
  // The low byte comes first in a word, so 0x55, 0x8B reads as 0x8B55.
  EXPECT_EQ(mouse.interruptStub[0], static_cast<std::int16_t>(0x8B55));
}

TEST_F(MouseModuleTest, BuildResetsTheMouseAndDefinesTheTextPointer) {
  // Set before the build, because the build itself makes the two calls checked here.
  spyOn(0x33);
  buildInterruptStub(machine, mouse);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ((std::array{calls[0].ax, calls[0].bx, calls[0].cx, calls[0].dx}),
            (std::array<std::uint16_t, 4>{0, 0, 0, 0}));
  // Service 10 with bx 0 defines the software text pointer; cx is the mask ANDed with the
  // character cell and dx the one XORed into it.
  EXPECT_EQ((std::array{calls[1].ax, calls[1].bx, calls[1].cx, calls[1].dx}),
            (std::array<std::uint16_t, 4>{10, 0, 0xFFFF, 0xFF00}));
}

TEST_F(MouseModuleTest, BuildingAgainGivesAFreshRoutineAndResetsTheMouseAgain) {
  buildInterruptStub(machine, mouse);
  const auto first = mouse.interruptStub;
  // Word 20 lies inside the routine (bytes 40 and 41), words 40 and 55 in the zero rest, so a
  // rebuild has to write the whole array and not just the 53 routine bytes.
  mouse.interruptStub[20] = 0x1234;
  mouse.interruptStub[40] = -1;
  mouse.interruptStub[55] = 7;
  showMousePointer(machine, mouse);
  setMouseRangeX(machine, mouse, 162, 264);
  setMouseRangeY(machine, mouse, 145, 145);
  setMousePosition(machine, mouse, 200, 145);
  // Raising 0x60 leaves that number in byte 26; the comparison below holds only if the rebuild
  // ends with 0x33 there again.
  std::int16_t number = 0x60, ax = 0, bx = 0, cx = 0, dx = 0;
  callInterrupt(machine, mouse, number, ax, bx, cx, dx);

  buildInterruptStub(machine, mouse);
  EXPECT_EQ(mouse.interruptStub, first);
  EXPECT_FALSE(driver().visible());
  EXPECT_FALSE(driver().confined());
  // The reset puts the pointer in the middle of 640 by 480, away from the 200, 145 set above.
  EXPECT_EQ(driver().x(), 320);
  EXPECT_EQ(driver().y(), 240);
}

TEST_F(MouseModuleTest, CallingBeforeTheRoutineIsBuiltPrintsTheMessageAndEnds) {
  struct Case {
    const char* what;
    bool build;
  };
  for (const Case c : {Case{"never built", false}, Case{"first word cleared", true}}) {
    Mouse fresh;
    if (c.build) {
      buildInterruptStub(machine, fresh);
      // A zero first word alone counts as not built, even with the rest of the routine in place.
      fresh.interruptStub[0] = 0;
    }
    machine.canvas.clearScreen();
    machine.canvas.printAt(7, 12, "");
    // The same output on a second canvas gives the expected picture, so the comparison covers
    // every pixel and not only the message.
    Canvas expected;
    expected.printAt(7, 12, "");
    expected.printLine("FEHLER: Maschinenprogramm nicht eingelesen! Abbruch!");
    spyOn(0x33);
    // In the second case the build ran with the first case's spy still installed, so the reset's
    // calls have to go before counting.
    calls.clear();
    // Stays -1 if no ProgramExit is thrown, which fails the check for 1.
    int status = -1;
    try {
      readMouse(machine, fresh);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_TRUE(calls.empty()) << c.what;
    EXPECT_EQ(std::memcmp(machine.canvas.pixels(), expected.pixels(), Canvas::kWidth * Canvas::kHeight), 0) << c.what;
    // The message starts in row 7 and its line end moves on to row 8.
    EXPECT_EQ(machine.canvas.textRow(), 8) << c.what;
  }
}

TEST_F(MouseModuleTest, OnlyTheLowByteOfTheNumberIsRaised) {
  buildInterruptStub(machine, mouse);
  struct Case {
    std::int16_t number;
    std::uint8_t raised;
  };
  // The routine has one byte for the number, so the high byte is cut off: -205 is 0xFF33 and
  // raises 0x33, 256 is 0x0100 and raises 0.
  for (const Case c :
       {Case{0x33, 0x33}, Case{0x0133, 0x33}, Case{0x1F60, 0x60}, Case{-205, 0x33}, Case{256, 0x00}, Case{-1, 0xFF}}) {
    calls.clear();
    // Each register is answered differently, so a mix-up on the way back shows. cx is made from
    // dx: -4 is 0xFFFC, doubled and cut to 16 bits 0xFFF8, which is -8.
    spyOn(c.raised, [](pc::Registers& r) {
      r.ax = static_cast<std::uint16_t>(r.ax + 1);
      r.bx = 0xBEEF;
      r.cx = static_cast<std::uint16_t>(r.dx * 2);
      r.dx = 0;
    });
    std::int16_t number = c.number, ax = 41, bx = 2, cx = 3, dx = -4;
    EXPECT_EQ(callInterrupt(machine, mouse, number, ax, bx, cx, dx), 42) << c.number;
    EXPECT_EQ(calls.size(), 1u) << c.number;
    EXPECT_EQ(byteOf(mouse.interruptStub, 26), c.raised) << c.number;
    // The cut happens in the stub only; the caller's variable keeps its high byte.
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(ax, 42);
    EXPECT_EQ(bx, static_cast<std::int16_t>(0xBEEF));
    EXPECT_EQ(cx, -8);
    EXPECT_EQ(dx, 0);
    // Puts an empty function in place of the spy, so no number keeps a spy from an earlier case.
    machine.pc.interrupts.install(c.raised, {});
  }
}

TEST_F(MouseModuleTest, AnInterruptWithoutAHandlerLeavesTheRegisters) {
  buildInterruptStub(machine, mouse);
  std::int16_t number = 0x61, ax = 1, bx = -2, cx = 300, dx = 0x7FFF;
  EXPECT_EQ(callInterrupt(machine, mouse, number, ax, bx, cx, dx), 1);
  EXPECT_EQ((std::array{ax, bx, cx, dx}), (std::array<std::int16_t, 4>{1, -2, 300, 0x7FFF}));
  // The number is written into the routine even when nothing answers it.
  EXPECT_EQ(byteOf(mouse.interruptStub, 26), 0x61);
}

TEST_F(MouseModuleTest, EveryServicePassesItsRegisters) {
  buildInterruptStub(machine, mouse);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::array<std::uint16_t, 4> regs;
  };
  const std::vector<Case> cases = {
      {"show", [&] { showMousePointer(machine, mouse); }, {1, 0, 0, 0}},
      {"hide", [&] { hideMousePointer(machine, mouse); }, {2, 0, 0, 0}},
      {"read", [&] { readMouse(machine, mouse); }, {3, 0, 0, 0}},
      {"position", [&] { setMousePosition(machine, mouse, 280, 150); }, {4, 0, 280, 150}},
      {"range x", [&] { setMouseRangeX(machine, mouse, 162, 264); }, {7, 0, 162, 264}},
      {"range y", [&] { setMouseRangeY(machine, mouse, 145, 145); }, {8, 0, 145, 145}},
      {"negative position", [&] { setMousePosition(machine, mouse, -1, -2); }, {4, 0, 0xFFFF, 0xFFFE}},
  };
  for (const Case& c : cases) {
    calls.clear();
    // Comes after the build, so the reset's calls are not recorded and each service must account
    // for exactly one.
    spyOn(0x33);
    c.call();
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ((std::array{calls[0].ax, calls[0].bx, calls[0].cx, calls[0].dx}), c.regs) << c.what;
  }
}

TEST_F(MouseModuleTest, AShowWhileVisibleDoesNotCount) {
  buildInterruptStub(machine, mouse);
  struct Case {
    bool show;
    bool visible;
  };
  // From hidden once: each show lifts the count, a show while visible does nothing.
  for (const Case c : {Case{true, true}, Case{true, true}, Case{false, false}, Case{true, true}, Case{true, true},
                       Case{false, false}, Case{false, false}, Case{true, false}, Case{true, true}}) {
    // Counting the reset as -1 and visible as 0, the steps give 0, 0, -1, 0, 0, -1, -2, -1, 0. Had
    // the second show counted, the hide after it would leave the pointer visible.
    if (c.show) {
      showMousePointer(machine, mouse);
    } else {
      hideMousePointer(machine, mouse);
    }
    EXPECT_EQ(driver().visible(), c.visible) << (c.show ? "show" : "hide");
  }
}

TEST_F(MouseModuleTest, HidingAndShowingNest) {
  buildInterruptStub(machine, mouse);
  EXPECT_FALSE(driver().visible());  // the reset hides it once
  showMousePointer(machine, mouse);
  showMousePointer(machine, mouse);
  hideMousePointer(machine, mouse);
  EXPECT_FALSE(driver().visible());
  // The second hide in a row brings the count to -2, so the first show only reaches -1 and the
  // next one makes the pointer visible.
  hideMousePointer(machine, mouse);
  showMousePointer(machine, mouse);
  EXPECT_FALSE(driver().visible());
  showMousePointer(machine, mouse);
  EXPECT_TRUE(driver().visible());
}

TEST_F(MouseModuleTest, ReadMouseFillsTheSharedReading) {
  buildInterruptStub(machine, mouse);
  struct Case {
    int buttons, x, y;
  };
  for (const Case c : {Case{0, 0, 0}, Case{1, 639, 479}, Case{2, 162, 145}, Case{3, 320, 200}}) {
    driver().setButtons(c.buttons);
    driver().moveTo(c.x, c.y);
    // Changes to the driver reach the mouse fields only through this call; without it they keep
    // the last reading.
    readMouse(machine, mouse);
    EXPECT_EQ(mouse.buttons, c.buttons);
    EXPECT_EQ(mouse.x, c.x);
    EXPECT_EQ(mouse.y, c.y);
  }
}

TEST_F(MouseModuleTest, TheGamesRangesHoldTheHostsMotion) {
  buildInterruptStub(machine, mouse);
  // The limits are given larger first; the range still runs from 162 to 264, as the stop at 162
  // below shows.
  setMouseRangeX(machine, mouse, 264, 162);
  setMouseRangeY(machine, mouse, 145, 145);
  // The placement is clamped too: y 100 lies outside the one row allowed and becomes 145.
  setMousePosition(machine, mouse, 196, 100);
  readMouse(machine, mouse);
  EXPECT_EQ(mouse.x, 196);
  EXPECT_EQ(mouse.y, 145);
  driver().moveBy(-33, 50);
  readMouse(machine, mouse);
  EXPECT_EQ(mouse.x, 163);
  EXPECT_EQ(mouse.y, 145);
  // 163 - 33 would be 130, so the motion ends at the limit, 162.
  driver().moveBy(-33, 0);
  readMouse(machine, mouse);
  EXPECT_EQ(mouse.x, 162);
  setMouseRangeX(machine, mouse, 0, 639);
  setMouseRangeY(machine, mouse, 0, 479);
  driver().moveTo(600, 470);
  readMouse(machine, mouse);
  EXPECT_EQ(mouse.x, 600);
  EXPECT_EQ(mouse.y, 470);
}

TEST_F(MouseModuleTest, ScriptedPointerReachesTheGameAtItsTimes) {
  buildInterruptStub(machine, mouse);
  host.moveMouseAt(100'000, 280, 150);
  host.setButtonsAt(200'000, 1);
  // Two changes at the same time apply in the order they were scripted, so the reading at 200'000
  // sees 3 and never 1.
  host.setButtonsAt(200'000, 3);
  host.moveMouseByAt(300'000, -30, 5);
  host.setButtonsAt(400'000, 2);
  host.setButtonsAt(500'000, 0);
  // The motion is clamped at the screen's edges: from 250, 155 it would reach 1250, -845 and ends
  // at 639, 0.
  host.moveMouseByAt(500'000, 1000, -1000);
  struct Reading {
    std::int16_t buttons, x, y;
    bool operator==(const Reading&) const = default;
  };
  std::vector<Reading> readings;
  for (int i = 0; i < 6; ++i) {
    // Read before any waiting, so the first entry is the state after the reset and entry i shows
    // the events up to i times 100'000.
    readMouse(machine, mouse);
    readings.push_back({mouse.buttons, mouse.x, mouse.y});
    // The next full tenth of a second, strictly later than now: 100'000 itself gives 200'000. The
    // wait relies on pollCheckpoint to move the host's clock on.
    const std::uint64_t next = (host.nowMicros() / 100'000 + 1) * 100'000;
    while (host.nowMicros() < next) pollCheckpoint(machine);
  }
  const std::vector<Reading> want = {{0, 320, 240}, {0, 280, 150}, {3, 280, 150},
                                     {3, 250, 155}, {2, 250, 155}, {0, 639, 0}};
  EXPECT_EQ(readings, want);
}

}  // namespace
}  // namespace zwirbelix::test
