/*
 * Models the DMA controller that feeds sound bytes from memory to a device. The program sets
 * address, count, page and mode through out, one byte at a time, then unmasks the channel; the
 * device pulls bytes with transferToDevice, and nothing moves between pulls. Both it and
 * peekToDevice run the same transfer loop, the second on a copy of the channel. One byte flip-flop
 * is shared by all channels, for reads and writes alike, so clear it before a low and high pair.
 */
#include "pc/dma_controller.h"

namespace zwirbelix::pc {

namespace {

constexpr std::uint8_t kModeTransferMask = 0x0C;
constexpr std::uint8_t kModeReadTransfer = 0x08;  // memory to device
constexpr std::uint8_t kModeAutoInit = 0x10;
constexpr std::uint8_t kModeDecrement = 0x20;
constexpr std::uint8_t kCommandDisable = 0x04;
// The midpoint of unsigned 8-bit samples.
constexpr std::uint8_t kSilence = 0x80;  // what a device hears from a transfer that reads no memory

// Returns -1 for a port that is no page register, which in and out use to go on to their other
// cases.
int channelOfPagePort(std::uint16_t port) {
  for (int c = 0; c < DmaController::kChannels; ++c)
    if (DmaController::kPagePorts[c] == port) return c;
  return -1;
}

}  // namespace

void DmaController::attachTo(PortBus& bus) {
  bus.attach(0x00, 0x0F, *this);
  for (const std::uint8_t port : kPagePorts) bus.attach(port, port, *this);
}

std::uint8_t DmaController::in(std::uint16_t port) {
  if (port < 0x08) {
    // Port 0x03 gives channel 1 (3 >> 1), and its odd bit picks the count.
    const Channel& c = channels_[port >> 1];
    const std::uint16_t value = (port & 1) ? c.count : c.address;
    const bool high = flipFlopHigh_;
    flipFlopHigh_ = !flipFlopHigh_;
    return static_cast<std::uint8_t>(high ? value >> 8 : value & 0xFF);
  }
  if (port == 0x08) {
    const std::uint8_t status = terminalReached_;
    terminalReached_ = 0;
    return status;
  }
  if (const int c = channelOfPagePort(port); c >= 0) return channels_[static_cast<std::size_t>(c)].page;
  return 0;
}

void DmaController::out(std::uint16_t port, std::uint8_t value) {
  if (port < 0x08) {
    Channel& c = channels_[port >> 1];
    std::uint16_t& base = (port & 1) ? c.baseCount : c.baseAddress;
    std::uint16_t& current = (port & 1) ? c.count : c.address;
    if (flipFlopHigh_) {
      base = static_cast<std::uint16_t>((base & 0x00FF) | value << 8);
    } else {
      base = static_cast<std::uint16_t>((base & 0xFF00) | value);
    }
    // Each half written reloads the whole current value, dropping any progress: with base 0x1234,
    // writing 0x78 gives 0x1278 at once, and 0x56 then gives 0x5678.
    current = base;
    flipFlopHigh_ = !flipFlopHigh_;
    return;
  }
  if (const int c = channelOfPagePort(port); c >= 0) {
    channels_[static_cast<std::size_t>(c)].page = value;
    return;
  }
  switch (port) {
    case 0x08: command_ = value; break;
    // 0x05 masks channel 1, 0x01 unmasks it.
    case 0x0A: channels_[value & 3].masked = (value & 0x04) != 0; break;
    case 0x0B: channels_[value & 3].mode = value; break;
    case 0x0C: flipFlopHigh_ = false; break;
    case 0x0D: masterClear(); break;
    case 0x0E:
      for (Channel& c : channels_) c.masked = false;
      break;
    case 0x0F:
      for (int i = 0; i < kChannels; ++i) channels_[static_cast<std::size_t>(i)].masked = (value >> i & 1) != 0;
      break;
    default: break;  // 0x09: software requests
  }
}

// Addresses, counts, modes and pages stay as they were.
void DmaController::masterClear() {
  for (Channel& c : channels_) c.masked = true;
  flipFlopHigh_ = false;
  command_ = 0;
  terminalReached_ = 0;
}

bool DmaController::delivers(const Channel& c) const { return !c.masked && !(command_ & kCommandDisable); }

// Changes only the channel passed in and reports terminal count through the flag, so the caller
// decides whether the status register sees it.
std::size_t DmaController::transfer(Channel& c, std::span<std::uint8_t> out, bool& terminal) const {
  terminal = false;
  std::size_t moved = 0;
  while (moved < out.size() && delivers(c)) {
    const bool reads = (c.mode & kModeTransferMask) == kModeReadTransfer;
    out[moved++] = reads ? memory_.read(static_cast<std::uint32_t>(c.page) << 16 | c.address) : kSilence;
    c.address = static_cast<std::uint16_t>((c.mode & kModeDecrement) ? c.address - 1 : c.address + 1);
    // Tests the count before the decrement, so a count of 3 moves 4 bytes. Asked for 10, an
    // auto-initialised channel with base count 3 then delivers 4 + 4 + 2; without auto-initialise
    // the channel masks itself and the loop ends at 4.
    if (c.count-- == 0) {
      terminal = true;
      if (c.mode & kModeAutoInit) {
        c.address = c.baseAddress;
        c.count = c.baseCount;
      } else {
        c.masked = true;
      }
    }
  }
  return moved;
}

std::size_t DmaController::transferToDevice(int channel, std::span<std::uint8_t> out) {
  if (channel < 0 || channel >= kChannels) return 0;
  bool terminal = false;
  const std::size_t moved = transfer(channels_[static_cast<std::size_t>(channel)], out, terminal);
  if (terminal) terminalReached_ |= static_cast<std::uint8_t>(1u << channel);
  return moved;
}

std::size_t DmaController::peekToDevice(int channel, std::span<std::uint8_t> out) const {
  if (channel < 0 || channel >= kChannels) return 0;
  Channel copy = channels_[static_cast<std::size_t>(channel)];
  bool terminal = false;
  return transfer(copy, out, terminal);
}

std::uint32_t DmaController::bytesBeforeStop(int channel) const {
  if (channel < 0 || channel >= kChannels) return 0;
  const Channel& c = channels_[static_cast<std::size_t>(channel)];
  if (!delivers(c)) return 0;
  // Stands for no end: the channel reloads itself at terminal count.
  if (c.mode & kModeAutoInit) return UINT32_MAX;
  return static_cast<std::uint32_t>(c.count) + 1;
}

// From 0x1FF05 with 0x200 bytes, start is 0x1FF10 and the last byte 0x2010F, in the next page, so
// the result is 0x20000. The test for 0 keeps bytes - 1 from wrapping. More than 65536 bytes fit
// in no page, wherever they start.
std::uint32_t placeWithinDmaPage(std::uint32_t from, std::uint32_t bytes) {
  const std::uint32_t start = (from + 15) & ~std::uint32_t{15};
  if (bytes == 0 || (start >> 16) == ((start + bytes - 1) >> 16)) return start;
  return (start + 0xFFFF) & ~std::uint32_t{0xFFFF};
}

}  // namespace zwirbelix::pc
