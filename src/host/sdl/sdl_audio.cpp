#include "host/sdl/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <span>
#include <utility>

namespace zwirbelix {

namespace {

constexpr int kWantedRateHz = 48000;
// 512 frames at 48 kHz: the device asks every 10.7 ms, which keeps the start
// of a clip well within 50 ms of the card's command.
constexpr Uint16 kWantedFrames = 512;

// Standard error sent to /dev/null for as long as it lives. The sound
// system's libraries report every driver they try and fail on; a machine
// without a sound device would greet the player with a screenful of them.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::uint64_t sleepAfterSilenceMicros) {
  const QuietStandardError quiet;
  auto subsystem = SdlSubsystem::start(SDL_INIT_AUDIO);
  if (!subsystem) return nullptr;
  auto audio = std::make_unique<SdlAudio>(Key{});
  audio->subsystem_ = std::move(subsystem);
  audio->sleepAfterSilenceMicros_ = sleepAfterSilenceMicros;
  SDL_AudioSpec want{};
  want.freq = kWantedRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kWantedFrames;
  want.callback = &SdlAudio::fill;
  want.userdata = audio.get();
  // Rate and channels as the device likes them, so that SDL never resamples
  // (its resampler holds samples back); the queue resamples instead.
  audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &audio->obtained_,
                                       SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (audio->device_ == 0) return nullptr;
  // The device starts paused: the queue exists before the first callback.
  audio->queue_ = std::make_unique<AudioQueue>(static_cast<std::uint32_t>(audio->obtained_.freq));
  SDL_PauseAudioDevice(audio->device_, 0);
  return audio;
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudio::play(std::span<const std::uint8_t> samples, std::uint32_t rateHz) {
  measured_ = false;
  playedAtCounter_ = SDL_GetPerformanceCounter();
  queue_->push(samples, rateHz);
  silentSinceMicros_.reset();
  if (device_ == 0) wake();
}

void SdlAudio::wake() {
  const QuietStandardError quiet;
  // The device as it was: same rate, channels and buffer, so the queue's
  // frames still fit it and SDL converts nothing.
  SDL_AudioSpec want = obtained_;
  want.callback = &SdlAudio::fill;
  want.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, 0);
  if (device_ == 0) {
    queue_->clear();  // gone for now; the next block tries again
    return;
  }
  // Its first request takes the block from its first sample.
  SDL_PauseAudioDevice(device_, held_ ? 1 : 0);
}

void SdlAudio::sleepWhenSilent(std::uint64_t nowMicros) {
  if (device_ == 0) return;
  if (queue_->queuedFrames() > 0) {
    silentSinceMicros_.reset();
    return;
  }
  if (!silentSinceMicros_) {
    silentSinceMicros_ = nowMicros;
  } else if (nowMicros - *silentSinceMicros_ >= sleepAfterSilenceMicros_) {
    // Closed, not just paused: a paused device's thread still wakes for
    // every buffer of silence it hands on.
    SDL_PauseAudioDevice(device_, 1);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
}

void SdlAudio::hold(bool held) {
  held_ = held;
  silentSinceMicros_.reset();
  if (device_ != 0) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void SdlAudio::stop() { queue_->clear(); }

void SdlAudio::setVolume(int left, int right) { queue_->setVolume(left, right); }

std::optional<std::uint64_t> SdlAudio::lastStartLatencyMicros() const {
  if (!measured_) return std::nullopt;
  return latencyMicros_.load();
}

void SDLCALL SdlAudio::fill(void* userdata, Uint8* stream, int bytes) {
  auto& self = *static_cast<SdlAudio*>(userdata);
  const std::span<float> frames(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
  const std::size_t taken = self.queue_->pull(frames, self.obtained_.channels);
  if (taken > 0 && !self.measured_) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t buffer = static_cast<std::uint64_t>(self.obtained_.samples) * 1'000'000 /
                                 static_cast<std::uint64_t>(self.obtained_.freq);
    self.latencyMicros_ = counterMicros(now - self.playedAtCounter_) + buffer;
    self.measured_ = true;
  }
}

}  // namespace zwirbelix
