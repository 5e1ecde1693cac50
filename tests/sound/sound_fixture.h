#pragma once
// What the sound tests share: a recorder in place of an audio device, a game
// on the headless host with the card configured, and a scratch directory as
// the current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "pc/audio_sink.h"
#include "platform/machine.h"
#include "sound/sound.h"

namespace zwirbelix::testing {

struct SinkEvent {
  enum Kind { Play, Stop };
  Kind kind;
  std::uint64_t atMicros;
  std::vector<std::uint8_t> samples;
  std::uint32_t rateHz = 0;
};

class RecordingSink : public pc::AudioSink {
 public:
  explicit RecordingSink(std::function<std::uint64_t()> now) : now_(std::move(now)) {}
  void play(std::span<const std::uint8_t> samples, std::uint32_t rateHz) override {
    events.push_back({SinkEvent::Play, now_(), {samples.begin(), samples.end()}, rateHz});
  }
  void stop() override { events.push_back({SinkEvent::Stop, now_(), {}, 0}); }
  void setVolume(int l, int r) override {
    left = l;
    right = r;
  }

  std::vector<SinkEvent> events;
  int left = -1, right = -1;

  // Every sample handed over, in order.
  std::vector<std::uint8_t> heard() const {
    std::vector<std::uint8_t> all;
    for (const SinkEvent& e : events) all.insert(all.end(), e.samples.begin(), e.samples.end());
    return all;
  }
  int stops() const {
    int n = 0;
    for (const SinkEvent& e : events) n += e.kind == SinkEvent::Stop;
    return n;
  }

 private:
  std::function<std::uint64_t()> now_;
};

// A game that has been through the sound part of start-up with the given BLASTER.
struct SoundGame {
  explicit SoundGame(const std::string& blaster = "A220 I7 D1 T3") : game(machine) {
    host.setAudioSink(&sink);
    machine.environment.inheritProcess = false;
    machine.environment.values["BLASTER"] = blaster;
    SoundCard& card = game.sound.card;
    readBlasterSettings(machine, card.dmaChannel, card.basePort, card.irq);
    setSpeaker(machine, card, true);
    std::int16_t right = 15, left = 15;
    masterVolume(machine, card, right, left, false);
    createSoundBuffer(game.sound);
  }

  std::uint64_t now() { return host.nowMicros(); }
  // Virtual time moves only when the game waits; tests move it themselves.
  void advanceTo(std::uint64_t micros) { host.idleUntil(machine, micros); }

  HeadlessHost host;
  RecordingSink sink{[this] { return host.nowMicros(); }};
  Machine machine{host};
  Game game;
};

// A fresh directory as the current directory for the test's lifetime.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zw-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path previous_, path_;
};

inline void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(name, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 44-byte header (its contents never matter) and n samples that differ
// from their neighbours, so a test sees which ones were played.
inline std::vector<std::uint8_t> clipBytes(std::size_t samples, std::size_t header = 44) {
  std::vector<std::uint8_t> bytes(header + samples);
  for (std::size_t i = 0; i < header; ++i) bytes[i] = static_cast<std::uint8_t>(0xF0 + i % 16);
  for (std::size_t i = 0; i < samples; ++i) bytes[header + i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

}  // namespace zwirbelix::testing
