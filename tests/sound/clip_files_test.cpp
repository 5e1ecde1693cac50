// The game's own clips as committed in assets/clips and embedded in the program.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "sound/cues.h"
#include "sound/embedded_clips.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

namespace fs = std::filesystem;

const fs::path kClipDir = fs::path(ZW_SOURCE_DIR) / "assets" / "clips";

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

std::string text(const std::vector<std::uint8_t>& b, std::size_t at) {
  return {b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4)};
}

std::set<std::string> committedClips() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(kClipDir)) names.insert(e.path().filename().string());
  return names;
}

TEST(GameClips, EveryCueHasItsClipAndEveryClipIsACue) {
  std::set<std::string> cued;
  for (const Cue& c : cueTable()) cued.insert(std::string(c.clip));
  EXPECT_EQ(committedClips(), cued);
  std::set<std::string> embedded;
  for (const EmbeddedClip& c : embeddedClips()) embedded.insert(std::string(c.name));
  EXPECT_EQ(embedded, cued);
}

TEST(GameClips, AreAPlainHeaderAndUnder32767SamplesAt22222PerSecond) {
  for (const std::string& name : committedClips()) {
    SCOPED_TRACE(name);
    const auto bytes = readBytes(kClipDir / name);
    ASSERT_GT(bytes.size(), 44u);
    const std::size_t samples = bytes.size() - 44;
    EXPECT_LT(samples, 32767u);
    EXPECT_EQ(text(bytes, 0), "RIFF");
    EXPECT_EQ(le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(text(bytes, 8), "WAVE");
    EXPECT_EQ(text(bytes, 12), "fmt ");
    EXPECT_EQ(le(bytes, 16, 4), 16u);
    EXPECT_EQ(le(bytes, 20, 2), 1u) << "PCM";
    EXPECT_EQ(le(bytes, 22, 2), 1u) << "mono";
    EXPECT_EQ(le(bytes, 24, 4), 22222u);
    EXPECT_EQ(le(bytes, 34, 2), 8u);
    EXPECT_EQ(text(bytes, 36), "data");
    EXPECT_EQ(le(bytes, 40, 4), samples) << "no pad byte or chunk after the samples";
    // Evened out: every clip about as loud as the others, none silent.
    double power = 0;
    for (std::size_t i = 44; i < bytes.size(); ++i) {
      const double level = (bytes[i] - 128.0) / 128.0;
      power += level * level;
    }
    const double rms = std::sqrt(power / static_cast<double>(samples));
    EXPECT_GT(rms, 0.08);
    EXPECT_LT(rms, 0.25);
  }
}

TEST(GameClips, EffectsLastAsLongAsTheyPace) {
  struct Case {
    const char* name;
    double seconds;
  };
  for (const Case c : {Case{"click.wav", 0.04}, Case{"blip.wav", 0.08}, Case{"beep.wav", 0.12}}) {
    const double seconds = static_cast<double>(fs::file_size(kClipDir / c.name) - 44) / 22222.0;
    EXPECT_NEAR(seconds, c.seconds, 0.005) << c.name;
  }
}

// A clip that stops on a loud sample jumps to the card's silence at its end,
// and one that starts on one jumps from it: either clicks. Two samples at each
// end, so that a waveform cut off where it happens to cross the midpoint still
// shows; the tolerance is the dither's.
TEST(GameClips, EveryEmbeddedClipStartsAndEndsAtTheMidpoint) {
  constexpr int kMidpoint = 128;
  constexpr int kTolerance = 2;
  constexpr std::size_t kEdge = 2;
  for (const EmbeddedClip& c : embeddedClips()) {
    SCOPED_TRACE(std::string(c.name));
    ASSERT_GT(c.bytes.size(), 44 + 2 * kEdge);
    const auto samples = c.bytes.subspan(44);
    for (std::size_t i = 0; i < kEdge; ++i) {
      EXPECT_NEAR(samples[i], kMidpoint, kTolerance) << "sample " << i << " of the start";
      EXPECT_NEAR(samples[samples.size() - 1 - i], kMidpoint, kTolerance) << "sample " << i << " from the end";
    }
  }
}

TEST(GameClips, TheProgramCarriesTheCommittedBytes) {
  for (const EmbeddedClip& c : embeddedClips()) {
    const auto file = readBytes(kClipDir / std::string(c.name));
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), file.begin(), file.end())) << c.name;
  }
}

}  // namespace
}  // namespace zwirbelix::test
