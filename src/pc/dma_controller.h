#pragma once
/*
 * Intel 8237A DMA controller, the PC's first one: channels 0 to 3, byte
 * transfers between memory and a device, with the page registers that give
 * address bits 16-19.
 *
 *   Port  Dir  Register
 *   0x00  R/W  channel 0 address  } written: base and current value;
 *   0x01  R/W  channel 0 count    } read: current value. Low byte first,
 *   0x02  R/W  channel 1 address  } then high byte, as the byte flip-flop
 *   0x03  R/W  channel 1 count    } says: every access to 0x00-0x07 toggles
 *   0x04  R/W  channel 2 address  } it, 0x0C clears it.
 *   0x05  R/W  channel 2 count
 *   0x06  R/W  channel 3 address
 *   0x07  R/W  channel 3 count
 *   0x08  R    status: bits 0-3 terminal count reached on channel 0-3 (the
 *              read clears them), bits 4-7 request pending on channel 0-3
 *         W    command: bit 2 set disables the whole controller
 *   0x09  W    request: software requests are accepted and ignored
 *   0x0A  W    single mask: bits 0-1 channel, bit 2 set masks, clear unmasks
 *   0x0B  W    mode: bits 0-1 channel; bits 2-3 transfer, 00 verify, 01 write
 *              (device to memory), 10 read (memory to device); bit 4 auto-
 *              initialise; bit 5 address decrement; bits 6-7 demand, single,
 *              block, cascade (the device paces every one of them alike here)
 *   0x0C  W    clear the byte flip-flop (any value)
 *   0x0D  R    temporary register, reads 0
 *         W    master clear: every channel masked, flip-flop, status and
 *              command cleared
 *   0x0E  W    clear every mask bit
 *   0x0F  W    write every mask bit: bits 0-3 mask channels 0-3
 *   0x87  R/W  page of channel 0  } address bits 16-19 (the bits above are
 *   0x83  R/W  page of channel 1  } kept and read back, but 1 MiB of memory
 *   0x81  R/W  page of channel 2  } ends at bit 19)
 *   0x82  R/W  page of channel 3  }
 *
 * After power-on every channel is masked and every register 0. The count
 * register holds the number of bytes minus one and drops by one per byte; after
 * the last byte it reads 0xFFFF (terminal count), and a channel without auto-
 * initialise then masks itself. The 16-bit address runs inside its 64 KiB page:
 * after 0xFFFF comes 0x0000 and the page register stays, so a block must not
 * cross a page.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/memory.h"
#include "pc/port_bus.h"

namespace zwirbelix::pc {

class DmaController : public PortDevice {
 public:
  static constexpr int kChannels = 4;
  static constexpr std::uint8_t kPagePorts[kChannels] = {0x87, 0x83, 0x81, 0x82};

  explicit DmaController(Memory& memory) : memory_(memory) {}

  // Ports 0x00-0x0F and the four page registers.
  void attachTo(PortBus& bus);

  std::uint8_t in(std::uint16_t port) override;
  void out(std::uint16_t port, std::uint8_t value) override;

  // The device on channel takes up to out.size() bytes; returns how many moved
  // (fewer when the channel is masked, disabled or stops at terminal count).
  std::size_t transferToDevice(int channel, std::span<std::uint8_t> out);
  // What transferToDevice would deliver now, without moving anything.
  std::size_t peekToDevice(int channel, std::span<std::uint8_t> out) const;
  // Bytes the channel delivers before it stops by itself (0 when masked).
  std::uint32_t bytesBeforeStop(int channel) const;

 private:
  struct Channel {
    std::uint16_t baseAddress = 0, address = 0;
    std::uint16_t baseCount = 0, count = 0;
    std::uint8_t page = 0;
    std::uint8_t mode = 0;
    bool masked = true;
  };

  bool delivers(const Channel& c) const;
  std::size_t transfer(Channel& c, std::span<std::uint8_t> out, bool& terminal) const;
  void masterClear();

  Memory& memory_;
  std::array<Channel, kChannels> channels_{};
  bool flipFlopHigh_ = false;
  std::uint8_t command_ = 0;
  std::uint8_t terminalReached_ = 0;  // status bits 0-3
};

// The first address at or after from (rounded up to a paragraph) where a block
// of bytes lies inside one 64 KiB page, so one DMA transfer can move it.
std::uint32_t placeWithinDmaPage(std::uint32_t from, std::uint32_t bytes);

}  // namespace zwirbelix::pc
