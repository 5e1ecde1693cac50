// The emulated PC devices on their own: the port bus, the DMA controller and
// the sound card, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include "pc/io.h"
#include "support/headless_game.h"

namespace zwirbelix::test {
namespace {

using namespace zwirbelix::pc;
using pc::SoundCard;  // the device, not the game's settings for it

// Checks the emulated memory, ports, DMA controller and sound card by their registers, their
// deadlines and what reaches a recording sink. Devices ties them to one clock, now, which stands
// still unless a test changes it. A sound test usually fills memory, programs channel 1, sends the
// DSP a rate and a block length, then moves now and looks at the count, the next deadline or the
// sink. The channel comes before the block command because the sink gets the available samples
// when the block starts.
constexpr std::uint16_t kBase = SoundCard::kBasePort;
// Written, this port takes DSP commands and their data; read, its top bit says the DSP is busy.
constexpr std::uint16_t kDsp = kBase + 0x0C;

// The callbacks hold this object's address, so a Devices must stay where it was built; a copy
// would still use the first one's clock and sink.
struct Devices {
  std::uint64_t now = 1000;
  RecordingSink sink{[this] { return now; }};
  Io io{[this] { return now; }, [this] { return &sink; }};

  // As a careful driver does it: wait for the ready bit, then write.
  void dsp(std::initializer_list<std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
      // Reading is what ends the busy state, so the loop finishes although the clock stands still.
      while (io.in(kDsp)&0x80) {
      }
      io.out(kDsp, b);
    }
  }
  // Channel 1 reads count + 1 bytes from address, in single transfers.
  void programChannel1(std::uint32_t address, std::uint16_t count, std::uint8_t mode = 0x49) {
    // Masks channel 1 (4 is the mask bit, 1 the channel) so that it cannot transfer with
    // half-written registers; the last write unmasks it.
    io.out(0x0A, 5);
    // Resets the flip-flop, so the next byte on an address or count port is taken as the low one.
    io.out(0x0C, 0);
    // 0x49 is single transfer, memory to device, channel 1; 0x59 adds auto-initialise.
    io.out(0x0B, mode);
    io.out(0x02, address & 0xFF);
    io.out(0x02, address >> 8 & 0xFF);
    // The address register has 16 bits; bits 16 to 19 go to the page register, so 0x2FFFE is split
    // into page 2 and 0xFFFE.
    io.out(0x83, address >> 16 & 0x0F);
    io.out(0x03, count & 0xFF);
    io.out(0x03, count >> 8);
    io.out(0x0A, 1);
  }
  // Reads a 16-bit register of the DMA controller, by default channel 1's count. The flip-flop
  // must stand at the low byte; two reads leave it there again.
  std::uint16_t count(std::uint16_t port = 0x03) {
    // Read in a statement of its own, because the order of two reads within one expression is not
    // fixed and the low byte has to come first.
    const std::uint8_t lo = io.in(port);
    return static_cast<std::uint16_t>(io.in(port) << 8 | lo);
  }
  // Writes n rising values, going on at 0 after 255, so a sample's value tells its place in the
  // block.
  void fill(std::uint32_t address, std::size_t n, std::uint8_t first) {
    for (std::size_t i = 0; i < n; ++i)
      io.memory().write(address + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(first + i));
  }
};

TEST(Memory, StartsZeroedAndWrapsAtOneMebibyte) {
  Memory memory;
  for (const std::uint32_t address : {0x00000u, 0x00FFFu, 0x12345u, 0x80000u, 0xFFFFFu})
    EXPECT_EQ(memory.read(address), 0) << std::hex << address;
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  memory.write(0xFFFFF, bytes);
  EXPECT_EQ(memory.read(0xFFFFF), 1);
  EXPECT_EQ(memory.read(0x00000), 2) << "a block written across the top goes on at 0";
  EXPECT_EQ(memory.read(0x00001), 3);
  // 0x1ABCDE without bit 20 is 0xABCDE.
  memory.write(0x1ABCDE, 9);
  EXPECT_EQ(memory.read(0xABCDE), 9) << "the 21st address bit is dropped";
  EXPECT_EQ(memory.read(0x100001), 3);
}

TEST(PortBus, PortsWithoutADeviceFloatHighAndSwallowWrites) {
  Devices d;
  for (const std::uint16_t port : {0x0010, 0x0080, 0x0210, 0x0230, 0x0330, 0xFFFF}) {
    d.io.out(port, 0x12);
    EXPECT_EQ(d.io.in(port), 0xFF) << std::hex << port;
  }
  // A card's own unused ports behave the same.
  d.io.out(kBase + 0x01, 0x12);
  EXPECT_EQ(d.io.in(kBase + 0x01), 0xFF);
}

TEST(PortBus, RecordsEveryAccessInOrder) {
  Devices d;
  d.io.bus().startRecording();
  d.io.out(0x87, 0x05);
  const std::uint8_t page = d.io.in(0x87);
  // No device answers at 0x300, yet the access is recorded.
  d.io.out(0x300, 1);
  const auto log = d.io.bus().stopRecording();
  EXPECT_EQ(page, 0x05);
  EXPECT_EQ(log, (std::vector<PortAccess>{{PortAccess::Kind::Out, 0x87, 0x05},
                                          {PortAccess::Kind::In, 0x87, 0x05},
                                          {PortAccess::Kind::Out, 0x300, 1}}));
  d.io.out(0x87, 0);
  EXPECT_TRUE(d.io.bus().stopRecording().empty()) << "recording stopped";
}

TEST(DmaController, RegistersTakeTheirBytesThroughTheFlipFlop) {
  Devices d;
  for (int c = 0; c < 4; ++c) {
    // Channel c has its address at port 2c and its count at 2c + 1.
    const auto address = static_cast<std::uint16_t>(2 * c), countPort = static_cast<std::uint16_t>(2 * c + 1);
    d.io.out(0x0C, 0);
    d.io.out(address, 0x34);
    // The values differ by channel, so registers wired to the wrong channel show: channel 3 gets
    // 0x1534.
    d.io.out(address, static_cast<std::uint8_t>(0x12 + c));
    d.io.out(countPort, 0x78);
    d.io.out(countPort, 0x56);
    d.io.out(DmaController::kPagePorts[c], static_cast<std::uint8_t>(0x0A + c));
    d.io.out(0x0C, 0);
    EXPECT_EQ(d.count(address), 0x1234 + 0x100 * c);
    EXPECT_EQ(d.count(countPort), 0x5678);
    EXPECT_EQ(d.io.in(DmaController::kPagePorts[c]), 0x0A + c);
  }
  // Clearing the flip-flop between the two bytes starts over at the low byte.
  d.io.out(0x0C, 0);
  d.io.out(0x02, 0xAA);
  d.io.out(0x0C, 0);
  // Without the clear this would be the high byte and the address 0xBBAA.
  d.io.out(0x02, 0xBB);
  d.io.out(0x02, 0xCC);
  d.io.out(0x0C, 0);
  EXPECT_EQ(d.count(0x02), 0xCCBB);
}

TEST(DmaController, AddressWrapsInsideItsPageAndTheCountEndsAtFFFF) {
  Devices d;
  d.io.memory().write(0x2FFFE, 0x11);
  d.io.memory().write(0x2FFFF, 0x22);
  d.io.memory().write(0x20000, 0x33);
  d.io.memory().write(0x20001, 0x44);
  // Would be read as the third byte if the address carried into the page register.
  d.io.memory().write(0x30000, 0x99);
  // A count of 3 moves four bytes: 0xFFFE, 0xFFFF, 0x0000 and 0x0001, all in page 2.
  d.programChannel1(0x2FFFE, 3);
  std::vector<std::uint8_t> got(6);
  EXPECT_EQ(d.io.dma().transferToDevice(1, got), 4u);
  EXPECT_EQ(got, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0, 0}));
  d.io.out(0x0C, 0);
  // The count goes 3, 2, 1, 0 and once more below zero; that last step is the terminal count.
  EXPECT_EQ(d.count(0x03), 0xFFFF);
  EXPECT_EQ(d.count(0x02), 0x0002);
  EXPECT_EQ(d.io.in(0x83), 0x02) << "the page stays";
  EXPECT_EQ(d.io.in(0x08) & 0x0F, 0x02) << "terminal count of channel 1";
  EXPECT_EQ(d.io.in(0x08) & 0x0F, 0x00) << "the status read clears it";
  EXPECT_EQ(d.io.dma().transferToDevice(1, got), 0u) << "the channel masked itself";
}

TEST(DmaController, MaskedDisabledOrAutoInitialisedChannels) {
  Devices d;
  d.fill(0x10000, 4, 1);
  std::vector<std::uint8_t> got(6);
  d.programChannel1(0x10000, 1);
  d.io.out(0x0A, 5);
  EXPECT_EQ(d.io.dma().transferToDevice(1, got), 0u) << "masked";
  d.io.out(0x0A, 1);
  // Bit 2 of the command register switches the whole controller off, even for an unmasked channel.
  d.io.out(0x08, 0x04);
  EXPECT_EQ(d.io.dma().transferToDevice(1, got), 0u) << "controller disabled";
  d.io.out(0x08, 0x00);
  EXPECT_EQ(d.io.dma().peekToDevice(1, got), 2u);
  EXPECT_EQ(d.io.dma().transferToDevice(1, got), 2u) << "a peek moves nothing";

  d.programChannel1(0x10000, 1, 0x59);  // auto-initialise
  // The two-byte block reloads at each terminal count, so six bytes take three rounds and the
  // channel stays unmasked.
  EXPECT_EQ(d.io.dma().transferToDevice(1, got), 6u);
  EXPECT_EQ(got, (std::vector<std::uint8_t>{1, 2, 1, 2, 1, 2}));

  d.io.out(0x0D, 0);  // master clear masks everything
  EXPECT_EQ(d.io.dma().transferToDevice(1, got), 0u);
}

TEST(DmaPage, BlocksArePlacedSoThatTheyCrossNoPage) {
  struct Case {
    std::uint32_t from, bytes, at;
  };
  for (const Case c : {Case{0x1E000, 32767, 0x20000}, Case{0x20000, 32767, 0x20000}, Case{0x2FFF0, 16, 0x2FFF0},
                       Case{0x2FFF1, 16, 0x30000}, Case{0x28001, 32767, 0x30000}}) {
    const std::uint32_t at = placeWithinDmaPage(c.from, c.bytes);
    EXPECT_EQ(at, c.at) << std::hex << c.from;
    EXPECT_EQ(at >> 16, (at + c.bytes - 1) >> 16);
  }
}

TEST(SoundCard, TheDspIsBusyForOneReadAfterEveryByteAndLosesBytesWrittenThen) {
  Devices d;
  EXPECT_EQ(d.io.in(kDsp)&0x80, 0);
  d.io.out(kDsp, 0xD1);
  EXPECT_TRUE(d.io.card().speakerOn());
  // The write before it left the DSP busy, and no read has ended that yet.
  d.io.out(kDsp, 0xD3);  // without polling: lost
  EXPECT_TRUE(d.io.card().speakerOn());
  EXPECT_NE(d.io.in(kDsp)&0x80, 0);
  EXPECT_EQ(d.io.in(kDsp)&0x80, 0);
  d.io.out(kDsp, 0xD3);
  EXPECT_FALSE(d.io.card().speakerOn());
}

TEST(SoundCard, ResetAnswersAAAndVersionIsTwoPointOne) {
  Devices d;
  d.dsp({0xD1});
  d.io.out(kBase + 0x06, 1);
  d.io.out(kBase + 0x06, 0);
  // The top bit says a byte is waiting; taking the 0xAA clears it.
  EXPECT_NE(d.io.in(kBase + 0x0E) & 0x80, 0);
  EXPECT_EQ(d.io.in(kBase + 0x0A), 0xAA);
  EXPECT_EQ(d.io.in(kBase + 0x0E) & 0x80, 0);
  EXPECT_FALSE(d.io.card().speakerOn()) << "a reset switches the speaker off";
  d.dsp({0xE1});
  EXPECT_EQ(d.io.in(kBase + 0x0A), 2);
  EXPECT_EQ(d.io.in(kBase + 0x0A), 1);
}

TEST(SoundCard, MixerReadsBackAsWrittenAndTheSinkFollowsVolumeAndSpeaker) {
  Devices d;
  d.io.out(kBase + 0x04, 0x22);
  EXPECT_EQ(d.io.in(kBase + 0x05), 0x99) << "after power-on";
  // The sink gets volume 0 while the speaker is off, so it has to be on for the values below.
  d.dsp({0xD1});
  for (const std::uint8_t v : {0xFF, 0x00, 0xC3, 0x3C}) {
    d.io.out(kBase + 0x04, 0x22);
    d.io.out(kBase + 0x05, v);
    EXPECT_EQ(d.io.in(kBase + 0x05), v);
    // The high half of the volume register is left, the low half right: 0xC3 gives 12 and 3.
    EXPECT_EQ(d.sink.left, v >> 4);
    EXPECT_EQ(d.sink.right, v & 15);
  }
  d.dsp({0xD3});
  EXPECT_EQ(d.sink.left, 0);
  EXPECT_EQ(d.sink.right, 0);
  d.io.out(kBase + 0x04, 0x30);
  d.io.out(kBase + 0x05, 0x5A);
  EXPECT_EQ(d.io.in(kBase + 0x05), 0x5A);
  // Writing to register 0 resets the mixer, so the volume returns to 0x99 from the loop's last
  // 0x3C.
  d.io.out(kBase + 0x04, 0x00);
  d.io.out(kBase + 0x05, 0x00);  // mixer reset
  d.io.out(kBase + 0x04, 0x22);
  EXPECT_EQ(d.io.in(kBase + 0x05), 0x99);
}

TEST(SoundCard, ABlockMovesOneByteEverySampleAndEndsOnTheClock) {
  Devices d;
  d.fill(0x40000, 100, 10);
  d.programChannel1(0x40000, 99);
  // 0x40 sets the time constant, 256 - 211 = 45 microseconds a sample; 0x14 starts a block whose
  // length is sent less one, low byte first, here 100 bytes.
  d.dsp({0x40, 211, 0x14, 99, 0});
  const std::uint64_t start = d.now;
  std::vector<std::uint8_t> block(100);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(10 + i);
  ASSERT_EQ(d.sink.events.size(), 1u);
  EXPECT_EQ(d.sink.events[0].rateHz, 22222u);
  EXPECT_EQ(d.sink.heard(), block) << "the sink has the whole block at its start";
  EXPECT_EQ(d.io.nextDeadlineMicros(), start + 100 * 45);

  // Byte k moves at the end of its 45 microseconds: at 44 the count is still 99, at 45 it is 98.
  // After the last byte it reads 0xFFFF.
  for (const std::uint64_t k : {0u, 1u, 50u, 99u}) {
    d.now = start + k * 45 + 44;
    EXPECT_EQ(d.count(), 99 - k) << "byte " << k << " still playing";
    d.now = start + k * 45 + 45;
    EXPECT_EQ(d.count(), k < 99 ? 98 - k : 0xFFFF) << "byte " << k << " moved";
  }
  EXPECT_FALSE(d.io.card().outputRunning());
  EXPECT_EQ(d.io.nextDeadlineMicros(), SoundCard::kNoDeadline);
  EXPECT_EQ(d.sink.stops(), 0);
}

TEST(SoundCard, TheTimeConstantSetsTheSampleLength) {
  struct Case {
    std::uint8_t timeConstant;
    std::uint64_t micros;
  };
  // A sample lasts 256 less the time constant: 131 gives 125 microseconds, or 8000 Hz.
  for (const Case c : {Case{211, 45}, Case{131, 125}, Case{0, 256}, Case{255, 1}}) {
    Devices d;
    d.programChannel1(0x40000, 9);
    d.dsp({0x40, c.timeConstant, 0x14, 9, 0});
    EXPECT_EQ(d.io.nextDeadlineMicros(), d.now + 10 * c.micros) << int{c.timeConstant};
    EXPECT_EQ(d.sink.events.at(0).rateHz, 1'000'000 / c.micros);
  }
}

TEST(SoundCard, ANewBlockStopsTheRunningOneAtOnce) {
  Devices d;
  d.fill(0x40000, 1000, 0);
  d.programChannel1(0x40000, 999);
  // 0xE7, 0x03 is 999, so the block has 1000 bytes and lasts 45'000 microseconds; at 10'000 it is
  // still running.
  d.dsp({0x40, 211, 0x14, 0xE7, 0x03});
  d.now += 10'000;
  d.programChannel1(0x40000, 99);
  d.dsp({0x14, 99, 0});
  ASSERT_EQ(d.sink.events.size(), 3u);
  EXPECT_EQ(d.sink.events[1].kind, SinkEvent::Stop);
  EXPECT_EQ(d.sink.events[1].atMicros, d.now);
  EXPECT_EQ(d.sink.events[2].samples.size(), 100u);
  EXPECT_EQ(d.io.nextDeadlineMicros(), d.now + 100 * 45);
}

TEST(SoundCard, HaltFreezesTheBlockAndContinueGoesOnWhereItStopped) {
  Devices d;
  d.fill(0x40000, 200, 0);
  d.programChannel1(0x40000, 199);
  d.dsp({0x40, 211, 0x14, 199, 0});
  // Exactly 50 bytes have moved, so the count is 199 - 50 = 149 and 150 bytes are left for the
  // continue.
  d.now += 50 * 45;
  d.dsp({0xD0});
  EXPECT_EQ(d.sink.events.back().kind, SinkEvent::Stop);
  EXPECT_EQ(d.io.nextDeadlineMicros(), SoundCard::kNoDeadline);
  d.now += 1'000'000;
  EXPECT_EQ(d.count(), 149) << "nothing moves while halted";
  d.dsp({0xD4});
  // The deadline counts from the continue, so the time spent halted is not made up.
  EXPECT_EQ(d.io.nextDeadlineMicros(), d.now + 150 * 45);
  ASSERT_EQ(d.sink.events.back().kind, SinkEvent::Play);
  EXPECT_EQ(d.sink.events.back().samples.size(), 150u);
  EXPECT_EQ(d.sink.events.back().samples.front(), 50) << "from the byte after the last one moved";
}

TEST(SoundCard, WaitsWhereItsChannelDeliversNothing) {
  Devices d;
  d.fill(0x40000, 100, 1);
  // The channel holds 50 bytes, the DSP wants 100: the count ends on time,
  // then the card stands still.
  d.programChannel1(0x40000, 49);
  d.dsp({0x40, 211, 0x14, 99, 0});
  // The deadline is the channel's end after 50 bytes, not the end of the 100 the DSP asked for.
  EXPECT_EQ(d.io.nextDeadlineMicros(), d.now + 50 * 45);
  d.now += 60 * 45;
  EXPECT_EQ(d.count(), 0xFFFF);
  EXPECT_EQ(d.io.card().bytesLeftInBlock(), 50u);
  EXPECT_EQ(d.io.nextDeadlineMicros(), SoundCard::kNoDeadline);

  // A block whose channel is masked at its start is heard once it is unmasked.
  Devices late;
  late.fill(0x40000, 10, 1);
  late.programChannel1(0x40000, 9);
  // Masks the channel again, so the block command finds nothing to fetch and no deadline can be
  // given.
  late.io.out(0x0A, 5);
  late.dsp({0x40, 211, 0x14, 9, 0});
  EXPECT_TRUE(late.sink.heard().empty());
  EXPECT_EQ(late.io.nextDeadlineMicros(), SoundCard::kNoDeadline);
  late.now += 1000;
  late.io.out(0x0A, 1);
  late.now += 1000;
  // The card works out its state when asked, so it has to be brought up to now before the sink is
  // checked.
  late.io.card().catchUp();
  EXPECT_EQ(late.sink.heard(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

}  // namespace
}  // namespace zwirbelix::test
