#pragma once
// The machine on virtual time: time moves only when the game waits, input
// comes from a script of timed actions, and the screen can be written to PNG.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/png/canvas_png.h"  // the screen written to PNG
#include "host/shell/held_clock.h"
#include "platform/host.h"

namespace zwirbelix {

class HeadlessHost : public Host {
 public:
  // timeOfDay as "HH:MM:SS" (fractions allowed: "23:59:55.5").
  explicit HeadlessHost(const std::string& timeOfDay = "12:00:00",
                        std::chrono::year_month_day date = std::chrono::year{2026} / 12 / 23);

  // The machine's time: the host's with the player's pauses taken out.
  std::uint64_t nowMicros() override { return clock_.micros(now_); }
  std::int64_t timeOfDayAtStartMicros() override { return timeOfDay_; }
  std::chrono::year_month_day dateAtStart() override { return date_; }
  void pumpEvents(Machine& machine) override;
  void present(Machine& machine) override {
    ++presents_;
    if (presentHook_) presentHook_(machine);
  }
  void idleUntil(Machine& machine, std::uint64_t deadlineMicros) override;
  // The script's input wakes an idle by itself; a hook may change the input
  // at any idle, so while one watches, still loops look at every clock tick.
  std::uint64_t nextInputMicros(Machine& machine) override;
  pc::AudioSink* audioSink() override { return audioSink_; }
  void clipStarted(Machine&, std::string_view name, std::uint64_t lengthMicros) override {
    if (recordClipStarts_) clipStarts_.push_back({std::string(name), now_, lengthMicros});
  }

  // What the player was told, in order (on standard error too).
  void tell(Machine& machine, std::string_view line) override {
    Host::tell(machine, line);
    told_.emplace_back(line);
  }
  const std::vector<std::string>& told() const { return told_; }

  // Runs action at the first checkpoint at or after atMicros (virtual time).
  void at(std::uint64_t atMicros, std::function<void(Machine&)> action);
  void pressKeyAt(std::uint64_t atMicros, std::string key);
  // The player's mouse: absolute canvas positions, relative motion in canvas
  // pixels and the button bits (1 left, 2 right), each at a virtual time.
  void moveMouseAt(std::uint64_t atMicros, int x, int y);
  void moveMouseByAt(std::uint64_t atMicros, int dx, int dy);
  void setButtonsAt(std::uint64_t atMicros, int buttons);
  // The player pauses for durationMicros where the game stands: the host's
  // time runs on, the machine's stands still, as on the desktop, where the
  // game waits at a checkpoint while paused.
  void pause(std::uint64_t durationMicros);
  // Script times and the limit are the host's virtual time, pauses included.
  std::uint64_t hostMicros() const { return now_; }
  // Virtual time after which the run is cut short with ProgramExit{124}.
  void setTimeLimit(std::uint64_t micros) { limit_ = micros; }
  void setAudioSink(pc::AudioSink* sink) { audioSink_ = sink; }
  // Called in every idle; lets a test look at the game while it waits, and
  // change its input, at the clock's pace.
  void setIdleHook(std::function<void(Machine&)> hook) { idleHook_ = std::move(hook); }
  // Called at every present, with the frame as it would be shown.
  void setPresentHook(std::function<void(Machine&)> hook) { presentHook_ = std::move(hook); }

  int presents() const { return presents_; }
  // Every clip the machine said had started from now on, in order; a long
  // run that does not ask keeps none.
  void recordClipStarts() { recordClipStarts_ = true; }
  struct ClipStart {
    std::string name;
    std::uint64_t atMicros = 0, lengthMicros = 0;
    bool operator==(const ClipStart&) const = default;
  };
  const std::vector<ClipStart>& clipStarts() const { return clipStarts_; }
  std::uint64_t idles() const { return idles_; }

 private:
  std::uint64_t now_ = 0;  // the host's own time
  HeldClock clock_;
  std::int64_t timeOfDay_;
  std::chrono::year_month_day date_;
  std::multimap<std::uint64_t, std::function<void(Machine&)>> script_;
  std::uint64_t limit_ = 24ULL * 3600 * 1'000'000;
  pc::AudioSink* audioSink_ = nullptr;
  std::function<void(Machine&)> idleHook_;
  std::function<void(Machine&)> presentHook_;
  int presents_ = 0;
  bool recordClipStarts_ = false;
  std::vector<ClipStart> clipStarts_;
  std::uint64_t idles_ = 0;
  std::vector<std::string> told_;
};

}  // namespace zwirbelix
