// Whole games recorded as the soak player plays them and played back from
// their files: the same picture at every presented frame, the same clips at
// the same moments, the same score file and the same end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/shell/replay/recorder.h"
#include "host/shell/replay/replay_format.h"
#include "replay_verify.h"
#include "scores/score_file.h"
#include "support/files.h"
#include "support/soak_player.h"

namespace zwirbelix::test {
namespace {

constexpr int kGames = 50;

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every presented frame as a hash of its pixels and palette; a canvas whose
// generation did not move is the one hashed last.
class FrameHashes {
 public:
  void operator()(Machine& m) {
    if (!last_ || m.canvas.generation() != generation_) {
      generation_ = m.canvas.generation();
      std::uint64_t h = 1469598103934665603ULL;
      const auto mix = [&h](std::uint8_t byte) { h = (h ^ byte) * 1099511628211ULL; };
      const std::uint8_t* p = m.canvas.pixels();
      for (std::size_t i = 0; i < Canvas::kWidth * Canvas::kHeight; ++i) mix(p[i]);
      for (const PaletteValue v : m.canvas.palette()) {
        for (std::size_t i = 0; i < sizeof v; ++i) mix(static_cast<std::uint8_t>(v >> (8 * i)));
      }
      last_ = h;
    }
    hashes.push_back(*last_);
  }
  std::vector<std::uint64_t> hashes;

 private:
  std::optional<std::uint64_t> last_;
  std::uint64_t generation_ = 0;
};

// As the soak player sets up its machine.
void likeTheSoakPlayer(Machine& m) {
  m.environment.inheritProcess = false;
  m.environment.values["BLASTER"] = "A220 I5 D1";
}

TEST(ReplayIdentity, RecordedGamesPlayBackFrameForFrame) {
  std::size_t events = 0, frames = 0;
  for (std::uint64_t seed = 1; seed <= kGames; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    FrameHashes recorded;
    std::vector<HeadlessHost::ClipStart> recordedClips;
    std::string recordedScores, text;
    int recordedStatus = -1;
    {
      ScratchDirectory dir;
      SoakPlayer player(seed, 1, timeOfDayFor(seed));
      player.host().recordClipStarts();
      player.host().setPresentHook([&recorded](Machine& m) { recorded(m); });
      Recorder recorder(player.machine(), "test");
      recordedStatus = player.run();
      recordedClips = player.host().clipStarts();
      recordedScores = fileBytes(dir.path() / kScoreFileName);
      text = formatReplay(recorder.replay());
    }
    std::string error;
    const auto replay = parseReplay(text, error);
    ASSERT_TRUE(replay) << error;
    events += replay->events.size();
    frames += recorded.hashes.size();

    ScratchDirectory dir;
    FrameHashes played;
    std::vector<HeadlessHost::ClipStart> playedClips;
    const ReplayOutcome outcome = verifyReplay(
        *replay, "",
        [&](HeadlessHost& h, Machine& m) {
          likeTheSoakPlayer(m);
          h.recordClipStarts();
          h.setPresentHook([&played](Machine& machine) { played(machine); });
          // The player looked at the game at every clock tick; so does the replay's host.
          h.setIdleHook([](Machine&) {});
        },
        [&](HeadlessHost& h, Machine&) { playedClips = h.clipStarts(); });
    EXPECT_EQ(outcome.status, recordedStatus);
    EXPECT_FALSE(outcome.cutShort);
    ASSERT_EQ(played.hashes.size(), recorded.hashes.size());
    EXPECT_TRUE(played.hashes == recorded.hashes);
    EXPECT_TRUE(playedClips == recordedClips);
    EXPECT_FALSE(recordedClips.empty());
    EXPECT_FALSE(recordedScores.empty());
    EXPECT_EQ(fileBytes(dir.path() / kScoreFileName), recordedScores);
  }
  std::printf("replay identity: %d games, %zu events, %zu frames\n", kGames, events, frames);
}

}  // namespace
}  // namespace zwirbelix::test
