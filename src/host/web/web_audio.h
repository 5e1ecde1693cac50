#pragma once
// The sound card's output on the page's WebAudio graph. The page opens its
// audio context on the player's first click or key, as browsers require;
// until then every block is dropped and the game runs silent at its pace.
#include <cstdint>
#include <span>

#include "pc/audio_sink.h"

namespace zwirbelix {

class WebAudio final : public pc::AudioSink {
 public:
  void play(std::span<const std::uint8_t> samples, std::uint32_t rateHz) override;
  void stop() override;
  void setVolume(int left, int right) override;
};

}  // namespace zwirbelix
