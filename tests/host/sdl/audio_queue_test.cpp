// The host-side queue between the card and an audio callback.
#include "host/sdl/audio_queue.h"

#include <gtest/gtest.h>

namespace zwirbelix::test {
namespace {

std::vector<float> pullAll(AudioQueue& q, int channels, std::size_t frames) {
  // The filler 9.0 lies outside the sample range of -1 to 1, so a slot that pull leaves unwritten
  // shows up in the checks.
  std::vector<float> out(frames * static_cast<std::size_t>(channels), 9.0f);
  q.pull(out, channels);
  return out;
}

TEST(AudioQueue, ResamplesToTheDeviceRateKeepingLevelAndLength) {
  AudioQueue q(48000);
  q.setVolume(15, 15);
  // Samples are unsigned bytes centred on 128: 0xC0 is 192, and (192 - 128) / 128 = 0.5. Volume 15
  // is full gain, so the level must come through unchanged.
  const std::vector<std::uint8_t> steady(22222, 0xC0);  // one second at +0.5
  q.push(steady, 22222);
  EXPECT_EQ(q.queuedFrames(), 48000u);
  const auto out = pullAll(q, 1, 48000);
  for (const float v : out) ASSERT_FLOAT_EQ(v, 0.5f);

  // A ramp stays a ramp: every frame lies between its two source samples.
  const std::vector<std::uint8_t> ramp = {0, 64, 128, 192, 255};
  // The pull above emptied the queue, so the count below is the ramp's alone, though it comes at
  // another source rate.
  q.push(ramp, 11025);
  const auto frames = q.queuedFrames();
  // Rounded up: 5 * 48000 / 11025 is about 21.8, so 22 frames.
  EXPECT_EQ(frames, (5u * 48000 + 11024) / 11025);
  const auto up = pullAll(q, 1, frames);
  EXPECT_FLOAT_EQ(up.front(), -1.0f);
  for (std::size_t i = 1; i < up.size(); ++i) EXPECT_GE(up[i], up[i - 1]);
  EXPECT_FLOAT_EQ(up.back(), (255.0f - 128.0f) / 128.0f);
}

TEST(AudioQueue, VolumeScalesEachSideAndSilenceFollowsTheEnd) {
  struct Case {
    int left, right, channels;
    std::vector<float> frame;  // the gains per channel for a full-scale sample
  };
  // A gain is volume / 15, so 5 gives 1/3. Mono takes the mean of both sides, (1 + 1/3) / 2 = 2/3;
  // with four channels the first two are left and right and the others get that mean.
  for (const Case& c : {Case{15, 0, 2, {1.0f, 0.0f}}, Case{0, 15, 2, {0.0f, 1.0f}}, Case{15, 5, 1, {2.0f / 3}},
                        Case{15, 5, 4, {1.0f, 1.0f / 3, 2.0f / 3, 2.0f / 3}}, Case{0, 0, 2, {0.0f, 0.0f}}}) {
    // Device and source rates are equal here, so three samples stay three frames and only the
    // volume acts on them.
    AudioQueue q(22222);
    q.setVolume(c.left, c.right);
    const std::vector<std::uint8_t> loud(3, 0);  // -1.0
    q.push(loud, 22222);
    // Five frames are asked for with three queued: pull must report 3 and still overwrite the last
    // two with silence.
    std::vector<float> out(static_cast<std::size_t>(5 * c.channels), 9.0f);
    EXPECT_EQ(q.pull(out, c.channels), 3u);
    for (std::size_t f = 0; f < 5; ++f) {
      for (std::size_t ch = 0; ch < c.frame.size(); ++ch) {
        const float want = f < 3 ? -c.frame[ch] : 0.0f;
        EXPECT_FLOAT_EQ(out[f * c.frame.size() + ch], want) << c.left << "/" << c.right << " frame " << f;
      }
    }
  }
}

TEST(AudioQueue, ClearDropsWhatIsQueued) {
  AudioQueue q(44100);
  q.setVolume(15, 15);
  q.push(std::vector<std::uint8_t>(1000, 0xFF), 22222);
  q.clear();
  EXPECT_EQ(q.queuedFrames(), 0u);
  // Pulling from an empty queue must still fill the whole buffer with zeros.
  const auto out = pullAll(q, 2, 16);
  for (const float v : out) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace zwirbelix::test
