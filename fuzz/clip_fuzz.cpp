// A clip file of any bytes and length in the current directory, played
// through the emulated card: the card hands over exactly the samples after
// the header, at most the buffer's worth; the player waits for them to end
// and no longer; and a clip cut short by the next one leaves the next one heard.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pc/sound_card.h"
#include "scratch.h"
#include "sound/card_settings.h"
#include "sound/clip_player.h"
#include "sound/driver.h"
#include "sound/embedded_clips.h"
#include "sound_machine.h"

namespace zwirbelix::fuzz {
namespace {

constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kBufferBytes = 32767;
constexpr std::uint64_t kSampleMicros = 45;
constexpr std::uint64_t kTickMicros = 55'000;
constexpr const char* kClip = "okay.wav";

void run(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream file(kClip, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) fail("cannot write the clip");
  }
  SoundMachine s(pc::SoundCard::kBlasterValue);
  Machine& m = s.machine;
  SoundCard& card = s.sound.card;
  readBlasterSettings(m, card.dmaChannel, card.basePort, card.irq);
  setSpeaker(m, card, true);
  createSoundBuffer(s.sound);

  const std::size_t samples = size > kHeaderBytes ? std::min(size - kHeaderBytes, kBufferBytes) : 0;
  const std::uint64_t start = s.machine.nowMicros();
  playClip(m, s.sound, kClip);
  const std::uint64_t held = s.machine.nowMicros() - start;
  if (!std::equal(s.sink.heard.begin(), s.sink.heard.end(), data + std::min(size, kHeaderBytes),
                  data + std::min(size, kHeaderBytes) + samples))
    fail("the card did not get the clip's samples");
  if (s.machine.clipLog.back().played != (samples > 0)) fail("the clip log is wrong about the clip");
  if (held < samples * kSampleMicros || held > samples * kSampleMicros + kTickMicros)
    fail("held " + std::to_string(held) + " us for " + std::to_string(samples) + " samples");
  if (samples > 0 && !dmaOutputDone(m, card)) fail("the player returned before the block ended");

  // Started without waiting, then cut short by one of the game's own clips.
  playClip(m, s.sound, kClip, ClipWait::No);
  s.sink.heard.clear();
  playClip(m, s.sound, "blip.wav");
  std::span<const unsigned char> blip;
  for (const EmbeddedClip& c : embeddedClips())
    if (c.name == "blip.wav") blip = c.bytes.subspan(kHeaderBytes);
  if (!std::equal(s.sink.heard.begin(), s.sink.heard.end(), blip.begin(), blip.end()))
    fail("the clip after a cut one was not heard whole");
  if (!dmaOutputDone(m, card)) fail("the clip after a cut one did not end");
}

}  // namespace
}  // namespace zwirbelix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zwirbelix::fuzz::ScratchDirectory scratch;
  zwirbelix::fuzz::run(data, size);
  return 0;
}
