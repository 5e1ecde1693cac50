/*
 * Reads the DMA channel, port and IRQ out of BLASTER values and checks what is stored and what
 * lands on the canvas. One group of tests puts the value into the machine's own environment table
 * with the process shut out; the other sets it in the process itself and reads into the game's
 * sound card. In each test the variable is in place before the game is built, and the settings are
 * read after that.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/environment.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

// No case expects -7 from the text, so a setting that still holds it was not written.
constexpr std::int16_t kUntouched = -7;

struct BlasterCase {
  const char* value;
  std::int16_t dma, port, irq;
  friend std::ostream& operator<<(std::ostream& os, const BlasterCase& c) { return os << '"' << c.value << '"'; }
};

class BlasterValues : public ::testing::TestWithParam<BlasterCase> {};

TEST_P(BlasterValues, GiveTheSettingsTheirLettersIntroduce) {
  const BlasterCase& c = GetParam();
  HeadlessHost host;
  Machine m(host);
  // Keeps a BLASTER of the shell that runs the tests from standing in for the value under test.
  m.environment.inheritProcess = false;
  m.environment.values["BLASTER"] = c.value;
  Game g(m);
  std::int16_t dma = kUntouched, port = kUntouched, irq = kUntouched;
  readBlasterSettings(m, dma, port, irq);
  EXPECT_EQ(dma, c.dma);
  EXPECT_EQ(port, c.port);
  EXPECT_EQ(irq, c.irq);
  EXPECT_EQ(g.canvas.textRow(), 1) << "no message for a value that is set";
}

INSTANTIATE_TEST_SUITE_P(
    Sound, BlasterValues,
    ::testing::Values(BlasterCase{"A220 I5 D1 H5 P330 T6", 1, 0x220, 5},
                      BlasterCase{"A240 I10 D3", 3, 0x240, 1},  // one digit only
                      BlasterCase{"a220 i5 d1", kUntouched, kUntouched, kUntouched},
                      BlasterCase{"T6 A2", kUntouched, 2, kUntouched}, BlasterCase{"D5", 5, kUntouched, kUntouched},
                      BlasterCase{"A2200 IX D", 0, 0x220, 0},          // three hex digits; no digit gives 0
                      BlasterCase{"A2g0", kUntouched, 2, kUntouched},  // stops at the first non-digit
                      BlasterCase{"A22f", kUntouched, 0x22F, kUntouched},
                      BlasterCase{"A220 D1 A330 D3", 3, 0x330, kUntouched},  // the last one counts
                      BlasterCase{"XDA1I9", 0, 1, 9}));                      // letters count anywhere

// What the player sees of an unset BLASTER: the message at the text position.
void expectNotSetMessage(const Game& g, int row) {
  // The whole picture is compared with a blank canvas that got only this line, so any further
  // output fails too.
  Canvas expected;
  expected.printAt(row, 1, "BLASTER environment variable not set.");
  EXPECT_TRUE(std::equal(g.canvas.pixels(), g.canvas.pixels() + Canvas::kWidth * Canvas::kHeight, expected.pixels()));
  EXPECT_EQ(g.canvas.textRow(), row + 1);
}

TEST(Sound, EmptyBlasterPrintsTheMessageAndLeavesTheSettings) {
  HeadlessHost host;
  Machine m(host);
  m.environment.inheritProcess = false;
  m.environment.values["BLASTER"] = "";
  Game g(m);
  std::int16_t dma = kUntouched, port = kUntouched, irq = kUntouched;
  readBlasterSettings(m, dma, port, irq);
  expectNotSetMessage(g, 1);
  EXPECT_EQ(dma, kUntouched);
  EXPECT_EQ(port, kUntouched);
  EXPECT_EQ(irq, kUntouched);
}

struct ProcessCase {
  std::optional<std::string> value;
  bool message;
  std::int16_t dma, port, irq;
  friend std::ostream& operator<<(std::ostream& os, const ProcessCase& c) {
    return c.value ? os << '"' << *c.value << '"' : os << "unset";
  }
};

class BlasterFromTheProcess : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(BlasterFromTheProcess, WinsWhenSetAndTheEmulatedCardStandsInOtherwise) {
  const ProcessCase& c = GetParam();
  const ScopedVariable blaster("BLASTER", c.value ? c.value->c_str() : nullptr);
  HeadlessHost host;
  Machine m(host);
  Game g(m);
  SoundCard& card = g.sound.card;
  // These are the card's own fields, so where nothing is written they keep what they held before.
  readBlasterSettings(m, card.dmaChannel, card.basePort, card.irq);
  EXPECT_EQ(card.dmaChannel, c.dma);
  EXPECT_EQ(card.basePort, c.port);
  EXPECT_EQ(card.irq, c.irq);
  if (c.message) {
    expectNotSetMessage(g, 1);
  } else {
    EXPECT_EQ(g.canvas.textRow(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sound, BlasterFromTheProcess,
                         ::testing::Values(ProcessCase{std::nullopt, false, 1, 0x220, 7},
                                           ProcessCase{"", true, 0, 0, 0},
                                           ProcessCase{"A240 I5 D3", false, 3, 0x240, 5}));

}  // namespace
}  // namespace zwirbelix::test
