// BLASTER text of any content: the settings read from it and the driver's
// start-up and clips on the emulated card never crash and never hold the game
// longer than a clip may.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pc/sound_card.h"
#include "scratch.h"
#include "sound/card_settings.h"
#include "sound/clip_player.h"
#include "sound/driver.h"
#include "sound/embedded_clips.h"
#include "sound_machine.h"

namespace zwirbelix::fuzz {
namespace {

void playWithin(SoundMachine& s, std::string_view clip, ClipWait wait = ClipWait::UntilEnd) {
  const std::uint64_t start = s.machine.nowMicros();
  playClip(s.machine, s.sound, clip, wait);
  if (s.machine.nowMicros() - start > kLongestClipMicros) fail("a clip held the game too long: " + std::string(clip));
}

std::span<const unsigned char> embeddedSamples(std::string_view clip) {
  for (const EmbeddedClip& c : embeddedClips())
    if (c.name == clip) return c.bytes.subspan(44);
  fail("no clip " + std::string(clip));
}

void run(const std::string& blaster) {
  SoundMachine s(blaster);
  Machine& m = s.machine;
  SoundCard& card = s.sound.card;
  // As the start-up does it.
  readBlasterSettings(m, card.dmaChannel, card.basePort, card.irq);
  setSpeaker(m, card, true);
  std::int16_t right = 15, left = 15;
  masterVolume(m, card, right, left, false);
  masterVolume(m, card, right, left, true);
  createSoundBuffer(s.sound);
  // A clip waited for, one cut short by the next, and a pause and resume.
  playWithin(s, "zwirbeli.wav");
  // Whatever else the text says, settings that name the card's port and
  // channel make it heard.
  if (card.basePort == pc::SoundCard::kBasePort && card.dmaChannel == pc::SoundCard::kDmaChannel) {
    const auto samples = embeddedSamples("zwirbeli.wav");
    if (!std::equal(s.sink.heard.begin(), s.sink.heard.end(), samples.begin(), samples.end()))
      fail("the card's own settings did not play the clip");
  }
  playWithin(s, "vonmir.wav", ClipWait::No);
  playWithin(s, "blip.wav");
  playWithin(s, "click.wav", ClipWait::No);
  pauseDmaOutput(m, card, false);
  pauseDmaOutput(m, card, true);
  dmaOutputDone(m, card);
  setSpeaker(m, card, false);
}

}  // namespace
}  // namespace zwirbelix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // No clip file of the current directory stands in for the game's own.
  static zwirbelix::fuzz::ScratchDirectory scratch;
  std::string text(reinterpret_cast<const char*>(data), size);
  // An environment variable ends at its first NUL.
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  zwirbelix::fuzz::run(text);
  return 0;
}
