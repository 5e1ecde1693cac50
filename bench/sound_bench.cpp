// What sound costs in real time: a clip under a wrong BLASTER (which must stay
// far below 10 ms), and how soon the audio device plays a block the card has
// just started (which must stay below 50 ms).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/headless/headless_host.h"
#include "host/sdl/sdl_audio.h"
#include "pc/io.h"
#include "platform/machine.h"
#include "sound/card_settings.h"
#include "sound/clip_player.h"
#include "sound/driver.h"

namespace zwirbelix {
namespace {

void clipWithBlaster(benchmark::State& state, const char* blaster) {
  HeadlessHost host;
  Machine m(host);
  m.environment.inheritProcess = false;
  m.environment.values["BLASTER"] = blaster;
  Sound sound;
  readBlasterSettings(m, sound.card.dmaChannel, sound.card.basePort, sound.card.irq);
  setSpeaker(m, sound.card, true);
  createSoundBuffer(sound);
  for (auto _ : state) {
    playClip(m, sound, "aberkein.wav");  // the game's longest line, embedded
    m.canvas.resetCanvas();              // the channel message moves the text position
  }
}
BENCHMARK_CAPTURE(clipWithBlaster, no_card_at_the_port, "A240 I7 D1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(clipWithBlaster, channel_5, "A220 I7 D5")->Unit(benchmark::kMicrosecond);

// From the DSP's start command to the device taking the block's first
// samples, plus the device's own buffer; target: within 30 ms. With asleep:1
// the device has fallen asleep in the silence before every start. Needs an
// audio device: with none (no sound server), it is skipped; SDL_AUDIODRIVER=dummy
// stands in for one.
void startLatency(benchmark::State& state) {
  const bool asleep = state.range(0) != 0;
  auto audio = SdlAudio::open(asleep ? 0 : SdlAudio::kSleepAfterSilenceMicros);
  if (!audio) {
    state.SkipWithError("no audio device");
    return;
  }
  std::uint64_t now = 0;
  pc::Io io([&] { return now; }, [&] { return audio.get(); });
  constexpr std::uint16_t dsp = pc::SoundCard::kBasePort + 0x0C;
  const auto write = [&](std::uint8_t b) {
    while (io.in(dsp)&0x80) {
    }
    io.out(dsp, b);
  };
  write(0xD1);
  io.out(pc::SoundCard::kBasePort + 4, 0x22);
  io.out(pc::SoundCard::kBasePort + 5, 0x00);  // measured, not heard
  for (std::uint32_t i = 0; i < 2000; ++i) io.memory().write(0x40000 + i, static_cast<std::uint8_t>(i));
  double worst = 0, total = 0;
  int n = 0;
  for (auto _ : state) {
    if (asleep) {
      for (std::uint64_t micros = 0; !audio->sleeping(); ++micros) audio->sleepWhenSilent(micros);
    }
    for (const auto& [port, value] : {std::pair{0x0A, 5},
                                      {0x0C, 0},
                                      {0x0B, 0x49},
                                      {0x02, 0x00},
                                      {0x02, 0x00},
                                      {0x83, 0x04},
                                      {0x03, 0xCF},
                                      {0x03, 0x07},
                                      {0x0A, 1}})
      io.out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
    for (const std::uint8_t b : {0x40, 0xD3, 0x14, 0xCF, 0x07}) write(b);
    while (!audio->lastStartLatencyMicros()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double ms = static_cast<double>(*audio->lastStartLatencyMicros()) / 1000.0;
    worst = std::max(worst, ms);
    total += ms;
    ++n;
    write(0xD0);
    std::this_thread::sleep_for(std::chrono::milliseconds(7));  // start at varying points of the device's cycle
  }
  state.counters["latency_ms_mean"] = n ? total / n : 0;
  state.counters["latency_ms_worst"] = worst;
  state.counters["device_rate_hz"] = audio->deviceRateHz();
  state.counters["device_buffer_frames"] = audio->deviceBufferFrames();
}
BENCHMARK(startLatency)->Arg(0)->Arg(1)->ArgName("asleep")->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zwirbelix
