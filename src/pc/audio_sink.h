#pragma once
// Where the sound card's output goes: a host's audio device, or a recorder in
// tests. The card hands over each block as soon as it starts, so a device is
// never starved while the game thread sleeps between two of its visits.
#include <cstdint>
#include <span>

namespace zwirbelix::pc {

class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Samples to be heard after whatever is still queued: 8-bit unsigned mono.
  virtual void play(std::span<const std::uint8_t> samples, std::uint32_t rateHz) = 0;
  // Drops everything not heard yet: the card halted or replaced its block.
  virtual void stop() = 0;
  // The mixer's master volume, 0..15 a side; 0 on both while the speaker is off.
  virtual void setVolume(int left, int right) = 0;
};

}  // namespace zwirbelix::pc
