// The desktop's audio device sleeps while the game is silent and wakes for
// the next block, its first samples taken. On SDL's dummy audio driver, which
// asks for samples at a real device's pace and needs no sound hardware.
#include "host/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/environment.h"

namespace zwirbelix::test {
namespace {

std::uint64_t steadyMicros() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// Calls sleepWhenSilent as the game thread does until the device sleeps or
// ten seconds pass; returns whether it sleeps.
bool fallsAsleep(SdlAudio& audio) {
  for (int i = 0; i < 1000 && !audio.sleeping(); ++i) {
    audio.sleepWhenSilent(steadyMicros());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return audio.sleeping();
}

bool takesItsStart(SdlAudio& audio) {
  for (int i = 0; i < 1000 && !audio.lastStartLatencyMicros(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return audio.lastStartLatencyMicros().has_value();
}

TEST(SdlAudio, SleepsOnceSilentAndWakesForTheNextBlock) {
  const ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
  constexpr std::uint64_t kSilenceMicros = 100'000;
  auto audio = SdlAudio::open(kSilenceMicros);
  ASSERT_TRUE(audio) << "the dummy audio driver did not open";
  audio->setVolume(15, 15);
  const std::vector<std::uint8_t> block(4444, 0xC0);  // 0.2 s at 22222 a second

  EXPECT_TRUE(fallsAsleep(*audio)) << "a device that has never played stays awake";
  for (int round = 0; round < 2; ++round) {
    const auto started = std::chrono::steady_clock::now();
    audio->play(block, 22222);
    EXPECT_FALSE(audio->sleeping()) << "a block did not wake the device, round " << round;
    ASSERT_TRUE(takesItsStart(*audio)) << "the woken device never took the block, round " << round;
    ASSERT_TRUE(fallsAsleep(*audio)) << "the device stays awake after the block, round " << round;
    // Not before the block has played and the silence has lasted.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200))
        << "asleep while the block still played, round " << round;
  }
}

// The silence period on the host's clock, told to the device rather than
// waited for: long enough for the pause between two lines of a cue (a second
// at most), short enough that a still game soon stops mixing silence.
TEST(SdlAudio, SleepsOnlyOnceTheSilencePeriodHasPassed) {
  const ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SdlAudio::open();
  ASSERT_TRUE(audio) << "the dummy audio driver did not open";
  constexpr std::uint64_t kSecond = 1'000'000;
  std::uint64_t since = 7 * kSecond;  // where the host's clock happens to stand
  audio->sleepWhenSilent(since);
  audio->sleepWhenSilent(since + kSecond);
  EXPECT_FALSE(audio->sleeping()) << "asleep after a second of silence";
  audio->sleepWhenSilent(since + SdlAudio::kSleepAfterSilenceMicros - 1);
  EXPECT_FALSE(audio->sleeping()) << "asleep before the silence period has passed";
  audio->sleepWhenSilent(since + 10 * kSecond);
  EXPECT_TRUE(audio->sleeping()) << "still awake after ten seconds of silence";

  // Ten seconds queued keep it awake however late it is looked at; the
  // silence counts from the moment the queue is found empty.
  const std::vector<std::uint8_t> block(222220, 0x80);
  audio->play(block, 22222);
  ASSERT_FALSE(audio->sleeping()) << "a block did not wake the device";
  audio->sleepWhenSilent(since + 20 * kSecond);
  audio->sleepWhenSilent(since + 40 * kSecond);
  EXPECT_FALSE(audio->sleeping()) << "asleep with a block still queued";
  audio->stop();
  since += 50 * kSecond;
  audio->sleepWhenSilent(since);
  audio->sleepWhenSilent(since + SdlAudio::kSleepAfterSilenceMicros - 1);
  EXPECT_FALSE(audio->sleeping()) << "the silence was counted from before the queue ran empty";
  audio->sleepWhenSilent(since + SdlAudio::kSleepAfterSilenceMicros);
  EXPECT_TRUE(audio->sleeping()) << "awake once the silence period has passed";
}

TEST(SdlAudio, AHeldDevicePlaysNothingAndGoesOnWithWhatWasQueued) {
  const ScopedVariable driver("SDL_AUDIODRIVER", "dummy");
  auto audio = SdlAudio::open();
  ASSERT_TRUE(audio) << "the dummy audio driver did not open";
  audio->setVolume(15, 15);
  const std::vector<std::uint8_t> block(4444, 0xC0);  // 0.2 s at 22222 a second
  audio->hold(true);
  audio->play(block, 22222);
  const std::size_t queued = audio->queuedFrames();
  ASSERT_GT(queued, 0u);
  // Longer than the block lasts: a device playing on would have taken it all.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  audio->sleepWhenSilent(0);
  audio->sleepWhenSilent(10 * SdlAudio::kSleepAfterSilenceMicros);
  EXPECT_EQ(audio->queuedFrames(), queued) << "a held device played on";
  EXPECT_FALSE(audio->sleeping());
  audio->hold(false);
  for (int i = 0; i < 1000 && audio->queuedFrames() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(audio->queuedFrames(), 0u) << "let go, the device never played what was held";
}

}  // namespace
}  // namespace zwirbelix::test
