#pragma once
/*
 * Sound card: an 8-bit DSP with a mixer, jumpered to base port 0x220,
 * interrupt 7 and 8-bit DMA channel 1 ("A220 I7 D1 T3" in BLASTER terms).
 *
 *   Port         Dir  Register
 *   base + 0x04  W    mixer register index
 *   base + 0x05  R/W  mixer register data
 *   base + 0x06  W    DSP reset: 1 then 0; the DSP then offers 0xAA to read
 *   base + 0x0A  R    DSP read data (0xFF when nothing is waiting)
 *   base + 0x0C  W    DSP command or data byte
 *                R    write status: bit 7 set = busy, a byte written now is
 *                     lost. The DSP is busy for the first status read after
 *                     every byte it takes, so a driver that does not poll
 *                     loses bytes.
 *   base + 0x0E  R    read status: bit 7 set = a byte waits at base + 0x0A;
 *                     the read also acknowledges the end-of-block interrupt
 *   other ports up to base + 0x0F read 0xFF and ignore writes
 *
 * DSP commands (data bytes follow at base + 0x0C):
 *   0x14 ll hh   8-bit single-cycle DMA output of hhll + 1 bytes
 *   0x40 tc      time constant: one sample every 256 - tc microseconds
 *                (211 gives 45 us, about 22222 samples a second)
 *   0xD0         halt 8-bit DMA output
 *   0xD1         speaker on
 *   0xD3         speaker off
 *   0xD4         continue 8-bit DMA output
 *   0xE1         DSP version: 2 and 1 to read
 *   any other    taken and ignored
 *
 * Mixer: register 0x22 is the master volume, high nibble left, low nibble
 * right, 0..15 each (0x99 after power-on). Every register reads back as
 * written; writing register 0x00 resets the mixer.
 *
 * After power-on or a reset the speaker is off and no output runs.
 *
 * Output: byte k of a block moves over DMA once it has played, at
 * start + (k + 1) x (256 - tc) us of the machine's clock, and the block ends
 * with its last byte. The card catches up with the clock on every access (and
 * whenever the machine asks); while its DMA channel delivers nothing, the card
 * waits and the block stands still. Starting a block halts the one before.
 * The audio sink is handed a block's bytes the moment it starts, and told to
 * drop them when the block is halted or replaced before it has played.
 */
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "pc/audio_sink.h"
#include "pc/dma_controller.h"
#include "pc/port_bus.h"

namespace zwirbelix::pc {

class SoundCard : public PortDevice {
 public:
  static constexpr std::uint16_t kBasePort = 0x220;
  static constexpr int kIrq = 7;
  static constexpr int kDmaChannel = 1;
  static constexpr const char* kBlasterValue = "A220 I7 D1 T3";
  static constexpr std::uint64_t kNoDeadline = std::numeric_limits<std::uint64_t>::max();

  SoundCard(DmaController& dma, std::function<std::uint64_t()> nowMicros, std::function<AudioSink*()> sink);

  void attachTo(PortBus& bus);
  std::uint8_t in(std::uint16_t port) override;
  void out(std::uint16_t port, std::uint8_t value) override;

  // Moves every byte that is due by now.
  void catchUp();
  // When the running block ends (its last byte moves, or the DMA channel stops
  // it); kNoDeadline when nothing runs or the block stands still.
  std::uint64_t blockEndMicros() const;

  bool speakerOn() const { return speakerOn_; }
  bool outputRunning() const { return running_; }
  std::uint32_t sampleMicros() const { return 256u - timeConstant_; }
  std::uint32_t bytesLeftInBlock() const { return remaining_; }

 private:
  void command(std::uint8_t byte);
  void startBlock(std::uint32_t length);
  void halt();
  void resume();
  void reset();
  void resetMixer();
  // Hands the bytes the DMA channel will deliver for this block to the sink.
  void announce();
  void pushVolume();
  AudioSink* sink() const { return sink_ ? sink_() : nullptr; }

  DmaController& dma_;
  std::function<std::uint64_t()> now_;
  std::function<AudioSink*()> sink_;

  // DSP
  std::vector<std::uint8_t> pending_;  // a command byte and the data bytes taken so far
  std::vector<std::uint8_t> readBuffer_;
  bool busy_ = false;
  bool resetHigh_ = false;
  bool speakerOn_ = false;
  bool interruptPending_ = false;
  std::uint8_t timeConstant_ = 0;

  // The block: remaining_ bytes still to move, the next one due one sample
  // after anchor_; announced_ of its bytes given to the sink, moved_ moved.
  bool running_ = false;
  std::uint32_t remaining_ = 0;
  std::uint64_t anchor_ = 0;
  std::uint32_t moved_ = 0;
  std::uint32_t announced_ = 0;
  std::vector<std::uint8_t> scratch_;

  // Mixer
  std::uint8_t mixerIndex_ = 0;
  std::uint8_t mixer_[256] = {};
};

}  // namespace zwirbelix::pc
