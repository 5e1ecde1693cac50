// The driver's port traffic, recorded on the bus, and what the card makes of it.
#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

using pc::PortAccess;

// Leaves out the status polls, so a test can name a write by its place in the sequence however
// often the driver polled.
std::vector<PortAccess> writes(const std::vector<PortAccess>& log) {
  std::vector<PortAccess> out;
  for (const PortAccess& a : log)
    if (a.kind == PortAccess::Kind::Out) out.push_back(a);
  return out;
}

PortAccess w(std::uint16_t port, std::uint8_t value) { return {PortAccess::Kind::Out, port, value}; }

// The channel is masked (4 + 1), the byte flip-flop reset and the mode set; address, page and
// count follow, and only then is the channel unmasked. The flip-flop comes before the address
// because each 16-bit register is loaded through an 8-bit port, low byte first. The DSP commands
// come last, as they start the transfer. Segment 0x2A3B is linear 0x2A3B0, so page 2 and offset
// 0xA3B0; 1000 bytes give the count 999, 0x03E7.
TEST(SoundDriver, ProgramsTheControllerThenTheDspInTheirOrder) {
  SoundGame s;
  pc::PortBus& bus = s.machine.pc.io.bus();
  // Each byte holds its own offset modulo 256, so the sample at 0x1B shows where the fetch began.
  for (std::uint32_t i = 0; i < 1000; ++i) s.machine.pc.io.memory().write(0x2A3B0 + i, static_cast<std::uint8_t>(i));
  bus.startRecording();
  startDmaBlock(s.machine, s.game.sound.card, 0x2A3B, 0x0000, 1000, 22000);
  const auto log = bus.stopRecording();
  EXPECT_EQ(writes(log),
            (std::vector<PortAccess>{w(0x0A, 5), w(0x0C, 0), w(0x0B, 0x49), w(0x02, 0xB0), w(0x02, 0xA3), w(0x83, 0x02),
                                     w(0x03, 0xE7), w(0x03, 0x03), w(0x0A, 1), w(0x22C, 0x40), w(0x22C, 0xD3),
                                     w(0x22C, 0x14), w(0x22C, 0xE7), w(0x22C, 0x03)}));
  // Every DSP byte waits for the ready bit first.
  for (std::size_t i = 1; i < log.size(); ++i) {
    // The loop starts at 1 so that there is an access before this one. Bit 7 of 0x7F is clear,
    // which is the DSP's ready state.
    if (log[i].kind == PortAccess::Kind::Out && log[i].port == 0x22C) {
      EXPECT_EQ(log[i - 1], (PortAccess{PortAccess::Kind::In, 0x22C, 0x7F}));
    }
  }
  EXPECT_EQ(s.game.sound.card.dmaCountPort, 0x03);
  // And the card plays exactly those bytes for 45 ms.
  EXPECT_EQ(s.sink.heard().size(), 1000u);
  EXPECT_EQ(s.sink.heard()[0x1B], 0x1B);
  // 1000 bytes at 256 - 0xD3 = 45 us each make 45,000 us, so one microsecond earlier the block is
  // still running.
  s.advanceTo(44'999);
  EXPECT_FALSE(dmaOutputDone(s.machine, s.game.sound.card));
  s.advanceTo(45'000);
  EXPECT_TRUE(dmaOutputDone(s.machine, s.game.sound.card));
}

// Both length fields hold the length minus one, so a single byte is sent as 0 to the controller
// (writes 6 and 7) and to the DSP (writes 12 and 13).
TEST(SoundDriver, ABlockOfOneBytePlaysThatByte) {
  SoundGame s;
  pc::PortBus& bus = s.machine.pc.io.bus();
  bus.startRecording();
  startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0x0005, 1, 22000);
  const auto log = writes(bus.stopRecording());
  ASSERT_EQ(log.size(), 14u);
  EXPECT_EQ(log[6], w(0x03, 0));
  EXPECT_EQ(log[7], w(0x03, 0));
  EXPECT_EQ(log[12], w(0x22C, 0));
  EXPECT_EQ(log[13], w(0x22C, 0));
  EXPECT_EQ(s.sink.heard().size(), 1u);
  EXPECT_FALSE(dmaOutputDone(s.machine, s.game.sound.card));
  s.advanceTo(45);
  EXPECT_TRUE(dmaOutputDone(s.machine, s.game.sound.card));
}

// The count starts at 2 - 1 = 1, reads 0 after the first byte and wraps to 0xFFFF after the
// second. A driver that waited for zero would call the block done one byte too soon.
TEST(SoundDriver, DoneOnlyOnceTheCountReadsFFFF) {
  SoundGame s;
  startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, 2, 22000);
  s.advanceTo(45);  // one byte moved: the count reads 0x0000, the last byte still pending
  pc::Io& io = s.machine.pc.io;
  // Low byte, then high byte: reading in pairs leaves the flip-flop where it was for the driver's
  // own read.
  EXPECT_EQ(io.in(0x03), 0x00);
  EXPECT_EQ(io.in(0x03), 0x00);
  EXPECT_FALSE(dmaOutputDone(s.machine, s.game.sound.card));
  s.advanceTo(90);
  EXPECT_TRUE(dmaOutputDone(s.machine, s.game.sound.card));
}

TEST(SoundDriver, RejectedChannelsPrintTheMessageAndTouchNoPort) {
  for (const std::int16_t channel : {4, 5, -1}) {
    SoundGame s;
    s.game.sound.card.dmaChannel = channel;
    // No channel from 0 to 3 has this count port, so an overwritten field would show.
    s.game.sound.card.dmaCountPort = 0x77;
    pc::PortBus& bus = s.machine.pc.io.bus();
    bus.startRecording();
    EXPECT_FALSE(startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, 1000, 22000));
    EXPECT_TRUE(bus.stopRecording().empty()) << channel;
    EXPECT_EQ(s.game.sound.card.dmaCountPort, 0x77);
    // The whole canvas is compared, so anything drawn besides the message fails too.
    Canvas expected;
    expected.printAt(1, 1, "DMA channels 0-3 only are supported.");
    EXPECT_TRUE(std::equal(s.game.canvas.pixels(), s.game.canvas.pixels() + Canvas::kWidth * Canvas::kHeight,
                           expected.pixels()));
    EXPECT_EQ(s.game.canvas.textRow(), 2);
  }
}

TEST(SoundDriver, MasterVolumeWritesTheMixerAndReadsItBack) {
  SoundGame s;
  pc::PortBus& bus = s.machine.pc.io.bus();
  std::int16_t right = 15, left = 15;
  bus.startRecording();
  masterVolume(s.machine, s.game.sound.card, right, left, false);
  // The full log, not just the writes: setting the volume reads no port. The mixer index 0x22 goes
  // first, then 15 in both halves of the byte, 0xFF.
  EXPECT_EQ(bus.stopRecording(), (std::vector<PortAccess>{w(0x224, 0x22), w(0x225, 0xFF)}));

  right = 3;
  left = 12;
  masterVolume(s.machine, s.game.sound.card, right, left, false);
  EXPECT_EQ(s.sink.left, 12);
  EXPECT_EQ(s.sink.right, 3);
  // Cleared, so that 12 and 3 can only come from the read-back.
  right = left = 0;
  masterVolume(s.machine, s.game.sound.card, right, left, true);
  EXPECT_EQ(left, 12);
  EXPECT_EQ(right, 3);
}

TEST(SoundDriver, SpeakerAndPauseSendTheirCommands) {
  struct Case {
    // One signature, but the flag differs in sense: true turns the speaker on, while for
    // pauseDmaOutput true resumes (0xD4) and false pauses (0xD0).
    void (*op)(Machine&, const SoundCard&, bool);
    bool argument;
    std::uint8_t command;
  };
  for (const Case c : {Case{setSpeaker, true, 0xD1}, Case{setSpeaker, false, 0xD3}, Case{pauseDmaOutput, false, 0xD0},
                       Case{pauseDmaOutput, true, 0xD4}}) {
    SoundGame s;
    pc::PortBus& bus = s.machine.pc.io.bus();
    bus.startRecording();
    c.op(s.machine, s.game.sound.card, c.argument);
    EXPECT_EQ(writes(bus.stopRecording()), (std::vector<PortAccess>{w(0x22C, c.command)}));
  }
}

TEST(SoundDriver, PauseHaltsTheBlockAndResumeFinishesIt) {
  SoundGame s;
  startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, 1000, 22000);
  // 9,000 us at 45 us a byte is 200 bytes played, which leaves 800.
  s.advanceTo(9'000);
  pauseDmaOutput(s.machine, s.game.sound.card, false);
  s.advanceTo(100'000);
  EXPECT_FALSE(dmaOutputDone(s.machine, s.game.sound.card));
  pauseDmaOutput(s.machine, s.game.sound.card, true);
  // The rest counts from the resume: 800 * 45 = 36,000 us, so the block ends at 136,000 us.
  s.advanceTo(100'000 + 800 * 45 - 1);
  EXPECT_FALSE(dmaOutputDone(s.machine, s.game.sound.card));
  s.advanceTo(100'000 + 800 * 45);
  EXPECT_TRUE(dmaOutputDone(s.machine, s.game.sound.card));
}

// The time constant is 256 minus the whole microseconds per sample: 1,000,000 / 11025 gives 90,
// hence 166. 44100 would give 234 but is held at 212, 44 us a sample; zero and negative rates end
// at 0, the slowest, 256 us a sample.
TEST(SoundDriver, RatesTheCardCannotPlayAreBroughtIntoItsRange) {
  struct Case {
    std::int32_t rate;
    std::uint8_t timeConstant;
  };
  for (const Case c : {Case{22000, 0xD3}, Case{11025, 166}, Case{44100, 212}, Case{0, 0}, Case{-22000, 0}}) {
    SoundGame s;
    pc::PortBus& bus = s.machine.pc.io.bus();
    bus.startRecording();
    startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, 10, c.rate);
    const auto log = writes(bus.stopRecording());
    ASSERT_EQ(log.size(), 14u);
    // Write 9 is the 0x40 command and write 10 its argument.
    EXPECT_EQ(log[10], w(0x22C, c.timeConstant)) << c.rate;
  }
}

// Length minus one is what gets programmed, so in 16 bits a length of 0 would become 0xFFFF, a
// whole page, and 65537 would become 0, a single byte.
TEST(SoundDriver, BlocksOutsideOneToAPageOfBytesStartNothing) {
  for (const std::int32_t length : {0, -5, 65537}) {
    SoundGame s;
    pc::PortBus& bus = s.machine.pc.io.bus();
    bus.startRecording();
    EXPECT_FALSE(startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, length, 22000));
    EXPECT_TRUE(bus.stopRecording().empty()) << length;
  }
  SoundGame s;
  // Linear 0x30000 starts a 64 KiB page, so this block fills the page without crossing its end.
  EXPECT_TRUE(startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, 65536, 22000));
}

TEST(SoundDriver, WithoutBlasterNoPortIsTouched) {
  SoundGame s("");
  ASSERT_EQ(s.game.sound.card.basePort, 0);
  pc::PortBus& bus = s.machine.pc.io.bus();
  bus.startRecording();
  setSpeaker(s.machine, s.game.sound.card, true);
  std::int16_t right = 15, left = 15;
  masterVolume(s.machine, s.game.sound.card, right, left, false);
  masterVolume(s.machine, s.game.sound.card, right, left, true);
  pauseDmaOutput(s.machine, s.game.sound.card, false);
  EXPECT_FALSE(startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, 100, 22000));
  // Reads count here as well: not even a status poll may happen.
  EXPECT_TRUE(bus.stopRecording().empty());
  // With no card to ask, the read-back leaves the caller's values alone.
  EXPECT_EQ(right, 15);
  EXPECT_EQ(left, 15);
}

TEST(SoundDriver, ADspThatNeverAnswersCostsABoundedWaitAndGetsNoByte) {
  SoundGame s("A240 I7 D1");
  pc::PortBus& bus = s.machine.pc.io.bus();
  bus.startRecording();
  dspWrite(s.machine, s.game.sound.card, 0xD1);
  const auto log = bus.stopRecording();
  EXPECT_TRUE(writes(log).empty());
  ASSERT_FALSE(log.empty());
  // The status port of a card at 0x240. Bit 7 of 0xFF is set, which means busy, so the wait has to
  // give up.
  EXPECT_EQ(log.front(), (PortAccess{PortAccess::Kind::In, 0x24C, 0xFF}));
  EXPECT_FALSE(s.machine.pc.io.card().speakerOn());
  // The block is programmed but cannot start: the caller learns it at once.
  EXPECT_FALSE(startDmaBlock(s.machine, s.game.sound.card, 0x3000, 0, 100, 22000));
  // Neither wait used up virtual time.
  EXPECT_EQ(s.now(), 0u);
}

}  // namespace
}  // namespace zwirbelix::test
