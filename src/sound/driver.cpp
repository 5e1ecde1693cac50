// The port-level driver: DSP commands, the master volume and one DMA block at
// a time, found finished by polling the DMA controller's count.
#include <algorithm>

#include "sound/sound.h"

namespace zwirbelix {

namespace {

constexpr int kMixerIndexPort = 0x04;  // added to the base port
constexpr int kMixerDataPort = 0x05;
constexpr int kDspWritePort = 0x0C;
constexpr std::uint8_t kDspBusy = 0x80;
constexpr std::uint8_t kMasterVolumeRegister = 0x22;

constexpr int kDspSetTimeConstant = 0x40;
constexpr int kDspSingleCycleOutput = 0x14;
constexpr int kDspHaltOutput = 0xD0;
constexpr int kDspContinueOutput = 0xD4;
constexpr int kDspSpeakerOn = 0xD1;
constexpr int kDspSpeakerOff = 0xD3;

// A DSP is busy for microseconds; a port where no card sits reads busy for
// ever. This many polls is far beyond the first and costs a missing card a
// fraction of a millisecond per byte.
constexpr int kDspReadyPolls = 16384;

// The card's normal output mode reaches 1000000 / 44 samples a second at the
// fastest; the time constant is one byte, so 256 us per sample is the slowest.
constexpr std::int32_t kFastestSampleMicros = 44;
constexpr std::int32_t kSlowestSampleMicros = 256;

constexpr std::uint16_t kDmaMaskPort = 0x0A;
constexpr std::uint16_t kDmaModePort = 0x0B;
constexpr std::uint16_t kDmaFlipFlopPort = 0x0C;

struct DmaChannelPorts {
  std::uint16_t address, count, page;
  std::uint8_t mode;  // single transfer, address increment, no auto-initialisation, memory to card
};
constexpr DmaChannelPorts kDmaChannels[] = {
    {0x00, 0x01, 0x87, 0x48},
    {0x02, 0x03, 0x83, 0x49},
    {0x04, 0x05, 0x81, 0x4A},
    {0x06, 0x07, 0x82, 0x4B},
};
constexpr std::string_view kChannelMessage = "DMA channels 0-3 only are supported.";

// BLASTER missing leaves the base port 0, where the DMA controller sits: with
// no card configured the driver touches no port at all.
bool cardConfigured(const Game& g) { return g.state.soundBasePort != 0; }

std::uint16_t cardPort(const Game& g, int offset) { return static_cast<std::uint16_t>(g.state.soundBasePort + offset); }

void out(Game& g, std::uint16_t port, int value) { g.machine.pc.io.out(port, static_cast<std::uint8_t>(value & 0xFF)); }
std::uint8_t in(Game& g, std::uint16_t port) { return g.machine.pc.io.in(port); }

// False when the DSP never became ready; the byte is then dropped.
bool dspTake(Game& g, int value) {
  if (!cardConfigured(g)) return false;
  const std::uint16_t port = cardPort(g, kDspWritePort);
  for (int polls = 0; in(g, port) & kDspBusy; ++polls) {
    if (polls == kDspReadyPolls) return false;
  }
  out(g, port, value);
  return true;
}

}  // namespace

void dspWrite(Game& g, int value) { dspTake(g, value); }

void setSpeaker(Game& g, int on) { dspWrite(g, on != 0 ? kDspSpeakerOn : kDspSpeakerOff); }

void pauseDmaOutput(Game& g, int resume) { dspWrite(g, resume != 0 ? kDspContinueOutput : kDspHaltOutput); }

void masterVolume(Game& g, std::int16_t& right, std::int16_t& left, int readBack) {
  if (!cardConfigured(g)) return;
  out(g, cardPort(g, kMixerIndexPort), kMasterVolumeRegister);
  if (readBack != 0) {
    left = static_cast<std::int16_t>(in(g, cardPort(g, kMixerDataPort)) / 16);
    right = static_cast<std::int16_t>(in(g, cardPort(g, kMixerDataPort)) & 0x0F);
  } else {
    out(g, cardPort(g, kMixerDataPort), (left * 16 + right) & 0xFF);
  }
}

bool startDmaBlock(Game& g, std::int32_t segment, std::int32_t offset, std::int32_t length, std::int32_t rate) {
  GameState& s = g.state;
  const std::int32_t n = length - 1;
  const std::uint32_t address =
      (static_cast<std::uint32_t>(segment) & 0xFFFF) * 16 + (static_cast<std::uint32_t>(offset) & 0xFFFF);
  if (s.soundDmaChannel < 0 || s.soundDmaChannel > 3) {
    g.canvas.printLine(kChannelMessage);
    return false;
  }
  // One block is 1 to 65536 bytes; anything else would play memory that is not the caller's.
  if (!cardConfigured(g) || n < 0 || n > 0xFFFF) return false;
  const DmaChannelPorts& ch = kDmaChannels[s.soundDmaChannel];
  s.dmaCountPort = static_cast<std::int16_t>(ch.count);

  out(g, kDmaMaskPort, s.soundDmaChannel + 4);
  out(g, kDmaFlipFlopPort, 0);
  out(g, kDmaModePort, ch.mode);
  out(g, ch.address, address);
  out(g, ch.address, address >> 8);
  out(g, ch.page, address >> 16 & 0x0F);
  out(g, ch.count, n);
  out(g, ch.count, n >> 8);
  out(g, kDmaMaskPort, s.soundDmaChannel);

  const std::int32_t sampleMicros =
      std::clamp(1'000'000 / std::max(rate, 1), kFastestSampleMicros, kSlowestSampleMicros);
  const int timeConstant = 256 - sampleMicros;
  for (const int byte : {kDspSetTimeConstant, timeConstant, kDspSingleCycleOutput, n & 0xFF, n >> 8 & 0xFF}) {
    if (!dspTake(g, byte)) return false;
  }
  return true;
}

void startDmaOutput(Game& g, std::int32_t segment, std::int32_t offset, std::int32_t length, std::int32_t rate) {
  startDmaBlock(g, segment, offset, length, rate);
}

std::int16_t dmaOutputDone(Game& g) {
  const auto port = static_cast<std::uint16_t>(g.state.dmaCountPort);
  const std::int32_t lo = in(g, port);
  const std::int32_t hi = in(g, port);
  return (hi + 1) * (lo + 1) - 1 >= 65535 ? -1 : 0;
}

}  // namespace zwirbelix
