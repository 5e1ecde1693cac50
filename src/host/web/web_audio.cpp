/*
 * Hands each sink call straight to the page's script, keeping no state on the C++ side.
 */
#include "host/web/web_audio.h"

#include <emscripten.h>

namespace zwirbelix {

namespace {

// clang-format off
EM_JS(void, zwAudioPlay, (const std::uint8_t* samples, int count, int rateHz), {
  Zw.audio.play(HEAPU8.subarray(samples, samples + count), rateHz);
});
EM_JS(void, zwAudioStop, (), { Zw.audio.stop(); });
EM_JS(void, zwAudioVolume, (int left, int right), { Zw.audio.volume(left, right); });
// clang-format on

}  // namespace

// The script receives a view into the program's memory, not a copy, so the samples must stay in
// place while it reads them.
void WebAudio::play(std::span<const std::uint8_t> samples, std::uint32_t rateHz) {
  zwAudioPlay(samples.data(), static_cast<int>(samples.size()), static_cast<int>(rateHz));
}

void WebAudio::stop() { zwAudioStop(); }

void WebAudio::setVolume(int left, int right) { zwAudioVolume(left, right); }

}  // namespace zwirbelix
