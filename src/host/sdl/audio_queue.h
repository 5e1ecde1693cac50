#pragma once
// The sound card's samples on their way to the desktop's audio device: the
// card's rate resampled to the device's, mono spread over its channels.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>

namespace zwirbelix {

// The card's samples turned into a device's frames, for an audio callback on
// another thread: the game thread pushes, the callback pulls, both under one
// short lock, and nothing in here ever waits for anything else.
class AudioQueue {
 public:
  explicit AudioQueue(std::uint32_t deviceRateHz) : deviceRateHz_(deviceRateHz) {}

  // Resampled (linearly) to the device's rate.
  void push(std::span<const std::uint8_t> samples, std::uint32_t rateHz);
  void clear();
  void setVolume(int left, int right);
  // Fills interleaved float frames of `channels` channels: the first two get
  // the left and right volume, any further ones the mean of both; silence once
  // the queue runs dry. Returns the frames that came from the queue.
  std::size_t pull(std::span<float> frames, int channels);
  std::size_t queuedFrames() const;

 private:
  const std::uint32_t deviceRateHz_;
  mutable std::mutex mutex_;
  std::deque<float> samples_;  // mono, -1..1
  float left_ = 0, right_ = 0;
};

}  // namespace zwirbelix
