#pragma once
// The PC devices the game talks to, emulated: the I/O port bus with the sound
// card and the DMA controller over 1 MiB of memory, and the interrupt table
// with the mouse driver on interrupt 0x33.
#include <cstdint>
#include <functional>
#include <limits>

#include "pc/interrupts.h"
#include "pc/io.h"
#include "pc/mouse_driver.h"

namespace zwirbelix::pc {

struct Pc {
  Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  std::function<std::uint64_t()> nowMicros;  // wired to the host's time source
  std::function<AudioSink*()> audioSink;     // wired to the host's audio device, if any

  InterruptTable interrupts;
  MouseDriver mouse;
  Io io{[this] { return nowMicros(); }, [this] { return audioSink ? audioSink() : nullptr; }};

  // The next moment at which a device changes by itself (a block ends), so a
  // waiting game wakes exactly then.
  std::uint64_t nextDeadlineMicros() const;
};

}  // namespace zwirbelix::pc
