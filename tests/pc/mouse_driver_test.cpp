/*
 * Exercises the mouse driver from its two sides: services raised on interrupt 0x33, as the game
 * does, and direct calls that play the host moving the pointer and pressing buttons. Both act on
 * the driver inside one Pc, which the fixture builds anew for each test. Results are read from the
 * returned registers, from the driver's state and from its change counters. Where a table of steps
 * shares one driver, each row starts from what the rows before it left behind, so their order
 * matters; tables of cases either reset first or set what they check.
 */
#include "pc/mouse_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/interrupts.h"
#include "pc/pc.h"

namespace zwirbelix::test {
namespace {

using namespace zwirbelix::pc;

class MouseDriverTest : public ::testing::Test {
 protected:
  // Through the interrupt table, as the game reaches it.
  Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    // The fields are filled in the order ax, bx, cx, dx. The interrupt works on this local by
    // reference, so what is returned is the registers as the service left them.
    Registers regs{ax, bx, cx, dx};
    pc.interrupts.raise(MouseDriver::kInterrupt, regs);
    return regs;
  }
  void show() { call(1); }
  void hide() { call(2); }
  // Coordinates cross as 16-bit words, so -5 travels as 0xFFFB. The driver has to read it back as
  // signed for such a position to end at the low bound instead of the high one.
  void setPosition(int x, int y) { call(4, 0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)); }
  void rangeX(int a, int b) { call(7, 0, static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b)); }
  void rangeY(int a, int b) { call(8, 0, static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b)); }
  MouseDriver& mouse() { return pc.mouse; }

  Pc pc;  // its constructor installs the driver on interrupt 0x33
};

TEST_F(MouseDriverTest, ResetReportsTwoButtonsAndRestoresTheStartState) {
  show();
  rangeX(100, 200);
  rangeY(50, 60);
  setPosition(150, 55);
  // The 7 in bx is there to be overwritten: it must come back as the button count. The pointer
  // also has to leave the range 100 to 200 set above, which could not hold the 320 expected below.
  const Registers r = call(0, 7, 8, 9);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  EXPECT_FALSE(mouse().visible());
  EXPECT_EQ(mouse().x(), 320);
  EXPECT_EQ(mouse().y(), 240);
  EXPECT_EQ(mouse().rangeX(), (MouseRange{0, 639}));
  EXPECT_EQ(mouse().rangeY(), (MouseRange{0, 479}));
  EXPECT_FALSE(mouse().confined());
  show();  // hidden exactly once
  EXPECT_TRUE(mouse().visible());
}

// A waiting loop sleeps while the count stands still, so it must move with
// everything that makes the next read report something else, and only then.
TEST_F(MouseDriverTest, TheReadingChangesMoveExactlyWhenTheNextReadWouldDiffer) {
  struct Step {
    const char* what;
    std::function<void()> run;
    bool changes;
  };
  // The pointer is carried from row to row: 320,240 at the start, then 10,20, then 15,20 after the
  // motion. That is why placing it at 15,20 counts as no change. Later x = 100 lies inside 50 to
  // 150 but is pushed to 200 by the range 200 to 300.
  const std::vector<Step> steps = {
      {"a move to where it stands", [&] { mouse().moveTo(320, 240); }, false},
      {"a move", [&] { mouse().moveTo(10, 20); }, true},
      {"no motion", [&] { mouse().moveBy(0, 0); }, false},
      {"a motion", [&] { mouse().moveBy(5, 0); }, true},
      {"a press", [&] { mouse().setButtons(1); }, true},
      {"the same buttons again", [&] { mouse().setButtons(1); }, false},
      {"a read of the held button", [&] { call(3); }, false},
      {"the release", [&] { mouse().setButtons(0); }, true},
      {"a click, pressed and released", [&] { mouse().setButtons(2), mouse().setButtons(0); }, true},
      {"the read that uses up the click", [&] { call(3); }, true},
      {"a read with nothing new", [&] { call(3); }, false},
      {"the game placing it where it stands", [&] { setPosition(15, 20); }, false},
      {"the game placing it elsewhere", [&] { setPosition(100, 100); }, true},
      {"a range that holds it where it stands", [&] { rangeX(50, 150); }, false},
      {"a range that moves it", [&] { rangeX(200, 300); }, true},
      {"showing and hiding", [&] { show(), hide(); }, false},
      {"a reset", [&] { call(0); }, true},
  };
  for (const Step& step : steps) {
    // Only whether the count moved is compared, not by how much. A read can move it too: the one
    // that reports a latched click leaves nothing for the next read, whose bx then falls from 2 to
    // 0. Reading a button still held changes nothing, as the next read reports it again.
    const std::uint64_t before = mouse().readingChanges();
    step.run();
    EXPECT_EQ(mouse().readingChanges() != before, step.changes) << step.what;
  }
}

TEST_F(MouseDriverTest, ShowAndHideNestAsOneCounter) {
  struct Case {
    std::string calls;  // s show, h hide, r reset, after a reset
    bool visible;
  };
  // The cases fit a counter that starts at -1 after a reset and shows the pointer at 0. Hides add
  // up without limit here, but shows stop at 0: "shhs" goes 0, -1, -2, -1 and stays hidden, while
  // "sssshs" goes 0, 0, 0, 0, -1, 0 and ends visible.
  const std::vector<Case> cases = {
      {"", false},     {"s", true},     {"ss", true},     {"ssh", false},  {"hs", false},  {"hss", true},
      {"hhss", false}, {"hhsss", true}, {"sssshs", true}, {"shhs", false}, {"ssr", false}, {"ssrs", true},
  };
  for (const Case& c : cases) {
    // Without this reset the surplus hides of one case, such as "hhss", would count against the
    // next.
    call(0);
    for (char op : c.calls) {
      if (op == 's') show();
      if (op == 'h') hide();
      if (op == 'r') call(0);
    }
    EXPECT_EQ(mouse().visible(), c.visible) << "after reset, then " << c.calls;
  }
}

TEST_F(MouseDriverTest, ReadReportsButtonBitsAndPosition) {
  struct Case {
    int buttons;
    std::uint16_t bx;
  };
  // Only bits 0 and 1 of the host's buttons reach the game, so 4 reads as 0 and 7 reads as 3.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{7, 3}}) {
    mouse().setButtons(c.buttons);
    mouse().moveTo(17, 401);
    call(3);  // takes a press that was latched by an earlier case
    // The 99s would show through if the service left bx, cx or dx unwritten.
    const Registers r = call(3, 99, 99, 99);
    EXPECT_EQ(r.ax, 3);
    EXPECT_EQ(r.bx, c.bx) << "host buttons " << c.buttons;
    EXPECT_EQ(r.cx, 17);
    EXPECT_EQ(r.dx, 401);
  }
}

TEST_F(MouseDriverTest, QuickClickBetweenTwoReadsIsSeenOnce) {
  mouse().setButtons(1);
  mouse().setButtons(0);
  mouse().setButtons(2);
  mouse().setButtons(0);
  // Presses since the last read are gathered, so a click of button 1 and one of button 2 arrive
  // together as 1 | 2 = 3.
  EXPECT_EQ(call(3).bx, 3);
  EXPECT_EQ(call(3).bx, 0);
  mouse().setButtons(1);
  EXPECT_EQ(call(3).bx, 1);
  EXPECT_EQ(call(3).bx, 1);  // held
  mouse().setButtons(0);
  // This press was already reported while held, so nothing of it is left after the release.
  EXPECT_EQ(call(3).bx, 0);
}

TEST_F(MouseDriverTest, PositionsAreClampedIntoTheRanges) {
  struct Case {
    int x1, x2, y1, y2;  // ranges as the game passes them
    int setX, setY;      // set position
    MouseRange wantX, wantY;
    int x, y;
  };
  const std::vector<Case> cases = {
      {0, 639, 0, 479, 280, 150, {0, 639}, {0, 479}, 280, 150},
      {0, 639, 0, 479, -5, 900, {0, 639}, {0, 479}, 0, 479},
      {0, 639, 0, 479, 640, -1, {0, 639}, {0, 479}, 639, 0},
      {162, 264, 145, 145, 300, 10, {162, 264}, {145, 145}, 264, 145},
      {162, 264, 145, 145, 100, 145, {162, 264}, {145, 145}, 162, 145},
      {264, 162, 145, 145, 196, 145, {162, 264}, {145, 145}, 196, 145},  // swapped
      {10, 5, 300, 200, 0, 0, {5, 10}, {200, 300}, 5, 200},              // swapped, both
      {-50, 5000, -1, 480, 1000, 1000, {0, 639}, {0, 479}, 639, 479},    // kept on the screen
  };
  for (const Case& c : cases) {
    // The reset puts back the full ranges and the centre position, so a narrow range from the case
    // before cannot affect this one.
    call(0);
    rangeX(c.x1, c.x2);
    rangeY(c.y1, c.y2);
    setPosition(c.setX, c.setY);
    EXPECT_EQ(mouse().rangeX(), c.wantX) << c.x1 << ".." << c.x2;
    EXPECT_EQ(mouse().rangeY(), c.wantY) << c.y1 << ".." << c.y2;
    const Registers r = call(3);
    // Read as signed, a position below zero would show up as a small negative number instead of
    // one near 65535.
    EXPECT_EQ(static_cast<std::int16_t>(r.cx), c.x) << "set " << c.setX << "," << c.setY;
    EXPECT_EQ(static_cast<std::int16_t>(r.dx), c.y) << "set " << c.setX << "," << c.setY;
  }
}

TEST_F(MouseDriverTest, ARangeMovesThePointerInside) {
  setPosition(600, 400);
  rangeX(162, 264);
  // From 600 the pointer goes to the nearest bound, 264, not to the middle of the range.
  EXPECT_EQ(mouse().x(), 264);
  EXPECT_TRUE(mouse().confined());
  rangeY(145, 145);
  EXPECT_EQ(mouse().y(), 145);
  rangeX(0, 639);
  EXPECT_TRUE(mouse().confined());  // still held on one line
  rangeY(479, 0);
  EXPECT_FALSE(mouse().confined());
  // Widening a range does not bring back the old position: x stays at 264 and not the earlier 600.
  // The bounds 479 and 0 above are put in order, so they count as the full height.
  EXPECT_EQ(mouse().x(), 264);
  EXPECT_EQ(mouse().y(), 145);
}

TEST_F(MouseDriverTest, HostMotionStaysInsideTheRanges) {
  rangeX(162, 264);
  rangeY(145, 145);
  setPosition(196, 145);
  // Each axis is held on its own: x goes from 196 to 176, while y would reach 175 but is kept on
  // 145.
  mouse().moveBy(-20, 30);
  EXPECT_EQ(mouse().x(), 176);
  EXPECT_EQ(mouse().y(), 145);
  mouse().moveBy(-100, 0);
  EXPECT_EQ(mouse().x(), 162);
  mouse().moveBy(1000, 0);
  EXPECT_EQ(mouse().x(), 264);
  mouse().moveTo(-3, -3);
  EXPECT_EQ(mouse().x(), 162);
  EXPECT_EQ(mouse().y(), 145);
}

TEST_F(MouseDriverTest, TextPointerMickeysAndUnknownServicesChangeNothing) {
  show();
  setPosition(100, 100);
  const std::uint64_t changes = mouse().changes();
  const std::uint64_t placements = mouse().placements();
  const std::vector<Registers> calls = {{10, 0, 0xFFFF, 0xFF00}, {15, 0, 8, 16},   {15, 0, 1, 2}, {5, 1, 2, 3},
                                        {0x1234, 5, 6, 7},       {0xFFFF, 1, 1, 1}};
  for (const Registers& in : calls) {
    // The service gets a copy, so the registers it hands back can be compared with those passed
    // in.
    Registers out = in;
    pc.interrupts.raise(MouseDriver::kInterrupt, out);
    EXPECT_EQ(out.ax, in.ax);
    EXPECT_EQ(out.bx, in.bx);
    EXPECT_EQ(out.cx, in.cx);
    EXPECT_EQ(out.dx, in.dx);
  }
  EXPECT_EQ(mouse().changes(), changes);
  EXPECT_EQ(mouse().placements(), placements);
  EXPECT_TRUE(mouse().visible());
  EXPECT_EQ(mouse().x(), 100);
  EXPECT_EQ(mouse().y(), 100);
  // A slow mickey ratio does not slow the host's motion.
  mouse().moveBy(10, 10);
  EXPECT_EQ(mouse().x(), 110);
}

TEST_F(MouseDriverTest, CountersTellTheHostWhatChanged) {
  // What the host must redraw, and when it must bring its own pointer along.
  struct Step {
    const char* what;
    std::function<void()> act;
    // redraw is matched against changes() and follow against placements().
    bool redraw, follow;
  };
  // The host's own moves ask for a redraw but never for following, since its pointer is already
  // there. Setting the position asks for following even in place, where nothing needs redrawing. A
  // range around 280 only asks for a redraw, but 0 to 100 pushes y from 150 to 100 and asks for
  // both.
  const std::vector<Step> steps = {
      {"show", [&] { show(); }, true, false},
      {"show while visible", [&] { show(); }, false, false},
      {"hide", [&] { hide(); }, true, false},
      {"hide while hidden", [&] { hide(); }, false, false},
      {"host move", [&] { mouse().moveTo(10, 20); }, true, false},
      {"host move in place", [&] { mouse().moveTo(10, 20); }, false, false},
      {"host buttons", [&] { mouse().setButtons(3); }, false, false},
      {"set position", [&] { setPosition(280, 150); }, true, true},
      {"set position in place", [&] { setPosition(280, 150); }, false, true},
      {"range around the pointer", [&] { rangeX(200, 300); }, true, false},
      {"range that moves it", [&] { rangeY(0, 100); }, true, true},
      {"read", [&] { call(3); }, false, false},
      {"reset", [&] { call(0); }, true, true},
  };
  for (const Step& s : steps) {
    const std::uint64_t changes = mouse().changes();
    const std::uint64_t placements = mouse().placements();
    s.act();
    EXPECT_EQ(mouse().changes() != changes, s.redraw) << s.what;
    EXPECT_EQ(mouse().placements() != placements, s.follow) << s.what;
  }
}

}  // namespace
}  // namespace zwirbelix::test
