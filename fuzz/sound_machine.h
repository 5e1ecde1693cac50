#pragma once
// A machine on virtual time with the emulated card, as the sound targets use
// it: what the card hands over is kept, so a target can check what was heard.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "pc/audio_sink.h"
#include "platform/machine.h"
#include "sound/clip_player.h"

namespace zwirbelix::fuzz {

class KeepingSink : public pc::AudioSink {
 public:
  void play(std::span<const std::uint8_t> samples, std::uint32_t) override {
    heard.insert(heard.end(), samples.begin(), samples.end());
  }
  void stop() override { ++stops; }
  void setVolume(int, int) override {}

  std::vector<std::uint8_t> heard;
  int stops = 0;
};

struct SoundMachine {
  explicit SoundMachine(const std::string& blaster) {
    host.setAudioSink(&sink);
    machine.environment.inheritProcess = false;
    machine.environment.values["BLASTER"] = blaster;
  }

  HeadlessHost host;
  KeepingSink sink;
  Machine machine{host};
  Sound sound;
};

// The longest a clip may hold the game: the whole buffer at 45 us a sample,
// the player's grace for a block that never ends, and one clock tick for the
// checkpoint that notices.
inline constexpr std::uint64_t kLongestClipMicros = 32767ull * 45 + 100'000 + 55'000;

}  // namespace zwirbelix::fuzz
