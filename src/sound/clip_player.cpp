// The clip player: one .wav file at a time through the driver, the caller held
// until the clip has ended.
#include "sound/clip_player.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "pc/dma_controller.h"
#include "platform/clock.h"
#include "platform/files/file_path.h"
#include "platform/files/read_file.h"
#include "platform/periodic_event.h"
#include "sound/driver.h"
#include "sound/embedded_clips.h"

namespace zwirbelix {

namespace {

constexpr std::uint32_t kSoundBufferBytes = 32767;
constexpr std::size_t kHeaderBytes = 44;  // never read: every clip plays at the one rate
constexpr std::int32_t kClipSamplesPerSecond = 22000;
// Where the program's free memory begins once it is loaded.
constexpr std::uint32_t kFreeMemoryStart = 0x1E000;
// A block that has not ended this long after it should have never will (its
// DMA channel is not the card's); the player then stops waiting.
constexpr std::uint64_t kOverdueMicros = 100'000;
constexpr std::uint64_t kMicrosPerSample = 1'000'000 / kClipSamplesPerSecond;

// What a clip's file is read for: its header and at most the buffer's worth, whatever follows.
constexpr ReadLimit kClipRead{.bytes = kHeaderBytes + kSoundBufferBytes, .longerRefused = false};

// The samples of the clip, at most the buffer's worth; none when it cannot be
// played. A file in the data folder wins, whatever it holds; the game's
// own clip of that name stands in only where there is no file at all. A
// folder, a pipe or a device of that name is no clip (and a pipe would never
// end): it is said once and not played.
std::vector<std::uint8_t> clipSamples(Sound& sound, const std::string& folder, const std::string& name) {
  FileCalls calls;
  std::string bytes;
  bool found = false;
  if (const FileError e = readRegularFile(calls, inFolder(folder, name), kClipRead, bytes, found)) {
    if (sound.refusedClips.insert(name).second) {
      std::fprintf(stderr, "zwirbelix: cannot play %s: cannot %s: %s\n", name.c_str(), e.action.c_str(),
                   e.reason.c_str());
    }
    return {};
  }
  if (!found) {
    for (const EmbeddedClip& clip : embeddedClips()) {
      if (clip.name != name || clip.bytes.size() <= kHeaderBytes) continue;
      const auto samples = clip.bytes.subspan(kHeaderBytes);
      return {samples.begin(), samples.begin() + std::min<std::size_t>(samples.size(), kSoundBufferBytes)};
    }
    return {};
  }
  if (bytes.size() <= kHeaderBytes) return {};
  return {bytes.begin() + kHeaderBytes, bytes.end()};
}

// While a waited-for clip plays, the clock event is held: its handler may
// play a clip of its own, which then starts when this one has ended.
struct PeriodicHold {
  PeriodicEvent& event;
  explicit PeriodicHold(PeriodicEvent& e) : event(e) { ++event.holds; }
  ~PeriodicHold() { --event.holds; }
  PeriodicHold(const PeriodicHold&) = delete;
  PeriodicHold& operator=(const PeriodicHold&) = delete;
};

}  // namespace

void createSoundBuffer(Sound& sound) {
  sound.bufferAddress = pc::placeWithinDmaPage(kFreeMemoryStart, kSoundBufferBytes);
  sound.bufferCreated = true;
}

void playClip(Machine& m, Sound& sound, std::string_view name, ClipWait wait) {
  const std::string file(name);
  const std::size_t record = m.clipLog.size();
  if (m.logClips) m.clipLog.push_back({file, m.nowMicros(), false});

  pauseDmaOutput(m, sound.card, false);
  const std::vector<std::uint8_t> samples = clipSamples(sound, m.dataFolder, file);
  if (samples.empty()) return;
  if (!sound.bufferCreated) createSoundBuffer(sound);
  m.pc.io.memory().write(sound.bufferAddress, samples);
  const auto length = static_cast<std::int32_t>(samples.size());
  const auto segment = static_cast<std::int32_t>(sound.bufferAddress >> 4);
  const auto offset = static_cast<std::int32_t>(sound.bufferAddress & 0x0F);
  if (!startDmaBlock(m, sound.card, segment, offset, length, kClipSamplesPerSecond)) return;
  if (m.logClips) m.clipLog[record].played = true;
  m.clipStarted(file, static_cast<std::uint64_t>(length) * kMicrosPerSample);
  if (wait == ClipWait::No) return;

  const PeriodicHold hold(m.periodic);
  const std::uint64_t giveUpMicros =
      m.nowMicros() + static_cast<std::uint64_t>(length) * kMicrosPerSample + kOverdueMicros;
  while (!dmaOutputDone(m, sound.card) && m.nowMicros() < giveUpMicros) pollCheckpoint(m, giveUpMicros);
}

}  // namespace zwirbelix
