/*
 * Converts unsigned 8-bit mono samples to floats at the device's rate when they are pushed, but
 * applies the volume only when they are pulled, so a new volume also reaches samples already
 * queued. One lock guards the queue and both gains; the device rate is const and read without it.
 */
#include "host/sdl/audio_queue.h"

#include <algorithm>

namespace zwirbelix {

namespace {

// 0 becomes -1, 128 becomes 0 and 255 just under 1.
float level(std::uint8_t sample) { return (static_cast<float>(sample) - 128.0f) / 128.0f; }
float gain(int volume) { return static_cast<float>(std::clamp(volume, 0, 15)) / 15.0f; }

}  // namespace

void AudioQueue::push(std::span<const std::uint8_t> samples, std::uint32_t rateHz) {
  if (samples.empty() || rateHz == 0 || deviceRateHz_ == 0) return;
  const std::uint64_t n = samples.size();
  // Rounded up: 3 samples at 11025 Hz give 12 frames at 44100 Hz. The last j still stays below n *
  // deviceRateHz_ / rateHz, so i below never passes the last sample.
  const std::uint64_t frames = (n * deviceRateHz_ + rateHz - 1) / rateHz;
  std::deque<float> converted;
  for (std::uint64_t j = 0; j < frames; ++j) {
    // Source position j * rate / deviceRate in fixed point, exact over a whole clip.
    const std::uint64_t scaled = j * rateHz;
    const std::size_t i = static_cast<std::size_t>(scaled / deviceRateHz_);
    const float frac = static_cast<float>(scaled % deviceRateHz_) / static_cast<float>(deviceRateHz_);
    const float a = level(samples[i]);
    // The last sample has no successor and is held.
    const float b = i + 1 < samples.size() ? level(samples[i + 1]) : a;
    converted.push_back(a + (b - a) * frac);
  }
  // Taken only after the conversion, so the callback waits for the append at most.
  std::lock_guard lock(mutex_);
  samples_.insert(samples_.end(), converted.begin(), converted.end());
}

void AudioQueue::clear() {
  std::lock_guard lock(mutex_);
  samples_.clear();
}

void AudioQueue::setVolume(int left, int right) {
  std::lock_guard lock(mutex_);
  left_ = gain(left);
  right_ = gain(right);
}

std::size_t AudioQueue::pull(std::span<float> frames, int channels) {
  if (channels <= 0) return 0;
  const auto width = static_cast<std::size_t>(channels);
  const std::size_t count = frames.size() / width;
  std::lock_guard lock(mutex_);
  const std::size_t taken = std::min(count, samples_.size());
  const float middle = (left_ + right_) / 2;
  for (std::size_t f = 0; f < count; ++f) {
    const float s = f < taken ? samples_[f] : 0.0f;
    for (std::size_t c = 0; c < width; ++c) {
      const float g = width == 1 ? middle : c == 0 ? left_ : c == 1 ? right_ : middle;
      frames[f * width + c] = s * g;
    }
  }
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(taken));
  return taken;
}

std::size_t AudioQueue::queuedFrames() const {
  std::lock_guard lock(mutex_);
  return samples_.size();
}

}  // namespace zwirbelix
