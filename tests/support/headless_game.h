#pragma once
// The game on the headless host, for tests that drive its parts directly:
// a bare game, one past the sound part of start-up with a recorder in place
// of the audio device, and one past the mouse part too for the score tests.
// (Scenario, in scenario.h, runs the whole program instead.)
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "mouse/mouse.h"
#include "pc/audio_sink.h"
#include "platform/canvas.h"
#include "platform/machine.h"
#include "sound/card_settings.h"
#include "sound/clip_player.h"
#include "sound/driver.h"

namespace zwirbelix::test {

// A game on the headless host at a time of day, nothing of its start-up run.
struct HeadlessGame {
  explicit HeadlessGame(const std::string& timeOfDay = "14:00:00") : host(timeOfDay) {}
  HeadlessHost host;
  Machine machine{host};
  Game game{machine};
};

// Every pixel of a and b in the rectangle (x1, y1)-(x2, y2), edges included, is equal.
inline bool sameIn(const Canvas& a, const Canvas& b, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.getPixel(x, y) != b.getPixel(x, y)) return false;
  return true;
}

struct SinkEvent {
  enum Kind { Play, Stop };
  Kind kind;
  std::uint64_t atMicros;
  std::vector<std::uint8_t> samples;
  std::uint32_t rateHz = 0;
};

// Stands in for the audio device: keeps everything the card hands over, and when.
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

// A game past the mouse and sound set-up of its start-up, so clips take their time.
struct ScoreGame : SoundGame {
  ScoreGame() { buildInterruptStub(game.machine, game.mouse); }

  ScoreTable& table() { return game.scoreTable; }
  // The clips played so far, by name, in order.
  std::vector<std::string> clips() const {
    std::vector<std::string> names;
    for (const ClipRecord& clip : machine.clipLog) names.push_back(clip.name);
    return names;
  }
};

}  // namespace zwirbelix::test
