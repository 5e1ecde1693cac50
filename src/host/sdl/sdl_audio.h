#pragma once
// The desktop's audio device, fed with the sound card's output. The callback
// runs on SDL's audio thread and only pulls from a locked queue; the game
// thread pushes whole blocks the moment the card starts them.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/sdl/audio_queue.h"
#include "host/sdl/sdl_support.h"
#include "pc/audio_sink.h"

namespace zwirbelix {

class SdlAudio final : public pc::AudioSink {
  struct Key {
   private:
    Key() = default;
    friend class SdlAudio;
  };

 public:
  // A device left with nothing to play sleeps after this long: long enough
  // that the pauses between the lines of one cue keep it awake.
  static constexpr std::uint64_t kSleepAfterSilenceMicros = 2'000'000;

  // Null when no audio device can be opened; the game then runs silent at
  // the same pace.
  static std::unique_ptr<SdlAudio> open(std::uint64_t sleepAfterSilenceMicros = kSleepAfterSilenceMicros);
  explicit SdlAudio(Key) {}
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(std::span<const std::uint8_t> samples, std::uint32_t rateHz) override;
  void stop() override;
  void setVolume(int left, int right) override;
  // Closes the device once nothing has been queued for a moment, so that a
  // still game does not keep it mixing silence; play() opens it again as it
  // was. Called from the game thread whenever it looks at its events, at
  // nowMicros of the host's clock.
  void sleepWhenSilent(std::uint64_t nowMicros);
  // Held, the device plays nothing and keeps what is queued for when it is
  // let go: a paused game's clip goes on where it stopped.
  void hold(bool held);
  std::size_t queuedFrames() const { return queue_->queuedFrames(); }
  bool sleeping() const { return device_ == 0; }

  int deviceRateHz() const { return obtained_.freq; }
  int deviceBufferFrames() const { return obtained_.samples; }
  // From the last play() to the moment its first sample is handed to the
  // device, plus the device's own buffer: how late the start is heard.
  std::optional<std::uint64_t> lastStartLatencyMicros() const;

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);
  void wake();

  std::unique_ptr<SdlSubsystem> subsystem_;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec obtained_{};
  std::unique_ptr<AudioQueue> queue_;
  std::uint64_t sleepAfterSilenceMicros_ = kSleepAfterSilenceMicros;
  bool held_ = false;
  std::optional<std::uint64_t> silentSinceMicros_;  // none: not known to be silent
  std::atomic<std::uint64_t> playedAtCounter_{0};   // 0: nothing waits to be measured
  std::atomic<std::uint64_t> latencyMicros_{0};
  std::atomic<bool> measured_{false};
};

}  // namespace zwirbelix
