// The port-level driver: DSP commands, the master volume and one DMA block at
// a time, found finished by polling the DMA controller's count.
#include "sound/driver.h"

#include <algorithm>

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
bool cardConfigured(const SoundCard& card) { return card.basePort != 0; }

std::uint16_t cardPort(const SoundCard& card, int offset) { return static_cast<std::uint16_t>(card.basePort + offset); }

void out(Machine& m, std::uint16_t port, int value) { m.pc.io.out(port, static_cast<std::uint8_t>(value & 0xFF)); }
std::uint8_t in(Machine& m, std::uint16_t port) { return m.pc.io.in(port); }

// False when the DSP never became ready; the byte is then dropped.
bool dspTake(Machine& m, const SoundCard& card, int value) {
  if (!cardConfigured(card)) return false;
  const std::uint16_t port = cardPort(card, kDspWritePort);
  for (int polls = 0; in(m, port) & kDspBusy; ++polls) {
    if (polls == kDspReadyPolls) return false;
  }
  out(m, port, value);
  return true;
}

}  // namespace

void dspWrite(Machine& m, const SoundCard& card, int value) { dspTake(m, card, value); }

void setSpeaker(Machine& m, const SoundCard& card, bool on) { dspWrite(m, card, on ? kDspSpeakerOn : kDspSpeakerOff); }

void pauseDmaOutput(Machine& m, const SoundCard& card, bool resume) {
  dspWrite(m, card, resume ? kDspContinueOutput : kDspHaltOutput);
}

void masterVolume(Machine& m, const SoundCard& card, std::int16_t& right, std::int16_t& left, bool readBack) {
  if (!cardConfigured(card)) return;
  out(m, cardPort(card, kMixerIndexPort), kMasterVolumeRegister);
  if (readBack) {
    left = static_cast<std::int16_t>(in(m, cardPort(card, kMixerDataPort)) / 16);
    right = static_cast<std::int16_t>(in(m, cardPort(card, kMixerDataPort)) & 0x0F);
  } else {
    out(m, cardPort(card, kMixerDataPort), (left * 16 + right) & 0xFF);
  }
}

bool startDmaBlock(Machine& m, SoundCard& card, std::int32_t segment, std::int32_t offset, std::int32_t length,
                   std::int32_t rate) {
  const std::int32_t n = length - 1;
  const std::uint32_t address =
      (static_cast<std::uint32_t>(segment) & 0xFFFF) * 16 + (static_cast<std::uint32_t>(offset) & 0xFFFF);
  if (card.dmaChannel < 0 || card.dmaChannel > 3) {
    m.canvas.printLine(kChannelMessage);
    return false;
  }
  // One block is 1 to 65536 bytes; anything else would play memory that is not the caller's.
  if (!cardConfigured(card) || n < 0 || n > 0xFFFF) return false;
  const DmaChannelPorts& ch = kDmaChannels[card.dmaChannel];
  card.dmaCountPort = static_cast<std::int16_t>(ch.count);

  out(m, kDmaMaskPort, card.dmaChannel + 4);
  out(m, kDmaFlipFlopPort, 0);
  out(m, kDmaModePort, ch.mode);
  out(m, ch.address, address);
  out(m, ch.address, address >> 8);
  out(m, ch.page, address >> 16 & 0x0F);
  out(m, ch.count, n);
  out(m, ch.count, n >> 8);
  out(m, kDmaMaskPort, card.dmaChannel);

  const std::int32_t sampleMicros =
      std::clamp(1'000'000 / std::max(rate, 1), kFastestSampleMicros, kSlowestSampleMicros);
  const int timeConstant = 256 - sampleMicros;
  for (const int byte : {kDspSetTimeConstant, timeConstant, kDspSingleCycleOutput, n & 0xFF, n >> 8 & 0xFF}) {
    if (!dspTake(m, card, byte)) return false;
  }
  return true;
}

bool dmaOutputDone(Machine& m, const SoundCard& card) {
  const auto port = static_cast<std::uint16_t>(card.dmaCountPort);
  const std::int32_t lo = in(m, port);
  const std::int32_t hi = in(m, port);
  return (hi + 1) * (lo + 1) - 1 >= 65535;
}

}  // namespace zwirbelix
