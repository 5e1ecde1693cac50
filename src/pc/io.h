#pragma once
// The devices on the PC's I/O bus, wired as on the machine the game ran on:
// the 8237 DMA controller over 1 MiB of memory and the sound card on channel 1.
// Every access first lets the card catch up with the clock.
#include <cstdint>
#include <functional>

#include "pc/audio_sink.h"
#include "pc/dma_controller.h"
#include "pc/memory.h"
#include "pc/port_bus.h"
#include "pc/sound_card.h"

namespace zwirbelix::pc {

class Io {
 public:
  Io(std::function<std::uint64_t()> nowMicros, std::function<AudioSink*()> sink);
  Io(const Io&) = delete;
  Io& operator=(const Io&) = delete;

  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t value);
  // The end of the card's running block, or never.
  std::uint64_t nextDeadlineMicros() const { return card_.blockEndMicros(); }

  PortBus& bus() { return bus_; }
  Memory& memory() { return memory_; }
  DmaController& dma() { return dma_; }
  SoundCard& card() { return card_; }

 private:
  PortBus bus_;
  Memory memory_;
  DmaController dma_;
  SoundCard card_;
};

}  // namespace zwirbelix::pc
