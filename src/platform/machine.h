#pragma once
// Everything below the game: the screen, the clock, the keyboard queue, the
// periodic event, the environment and the emulated PC devices, driven by one Host.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/pc.h"
#include "platform/canvas.h"
#include "platform/display_options.h"
#include "platform/game_options.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/periodic_event.h"
#include "platform/play_view.h"

namespace zwirbelix {

// The BIOS counts 1573040 ticks (0x1800B0) from midnight to midnight: about
// 18.2 a second, one every 54.9 ms (the timer's 65536 / 1193182 s to 2 ppm).
constexpr std::int64_t kTicksPerDay = 1573040;
constexpr double kTicksPerSecond = static_cast<double>(kTicksPerDay) / 86400.0;

struct Environment {
  bool inheritProcess = true;  // fall back on the process environment
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> defaults;  // what the machine itself sets when nobody else does

  std::optional<std::string> lookup(const std::string& name) const;
};

// One call of the clip player: what it was asked to play, when, and whether a
// block went out to the card (false: skipped, nothing waited for).
struct ClipRecord {
  std::string name;
  std::uint64_t startMicros = 0;
  bool played = false;
  bool operator==(const ClipRecord&) const = default;
};

class Machine {
 public:
  explicit Machine(Host& host);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host;
  Canvas canvas;
  Keyboard keyboard;
  PeriodicEvent periodic;
  Environment environment;
  pc::Pc pc;
  std::vector<ClipRecord> clipLog;
  // Tests read the log; the program keeps none, or it would grow for as long as it runs.
  bool logClips = true;
  bool quitRequested = false;  // set by the host when the window is closed
  DisplayOptions display;      // set by the host, at any time: the board follows between two moves
  GameOptions gameOptions;     // set by the program before the game starts
  PlayView play;               // set by the game at every pass where it waits for the player's move
  // Where the game's files (the score table, clip files) are read by their
  // plain names: set by the program before the game starts; empty for the
  // working folder.
  std::string dataFolder;
  std::uint64_t lastPresentMicros = 0;
  std::uint64_t waitPasses = 0;  // every pass of every wait so far

  std::uint64_t nowMicros() const { return host.nowMicros(); }
  // Tells the host which clip now sounds and for how long, as it is told to present a frame.
  void clipStarted(std::string_view name, std::uint64_t lengthMicros) { host.clipStarted(*this, name, lengthMicros); }
  // Tells the player one line about something outside the game (host.h).
  void tell(std::string_view line) { host.tell(*this, line); }
  // Around a save of a file other games share (host.h), always in pairs.
  void beginSharedFileUpdate() { host.beginSharedFileUpdate(); }
  void endSharedFileUpdate() { host.endSharedFileUpdate(); }
  // Clock ticks since midnight of the first day, never wrapping. A day holds
  // kTicksPerDay of them and each midnight begins a tick, as the BIOS counter
  // restarts there.
  std::int64_t absoluteTicks() const;
  std::int64_t absoluteTicksAt(std::uint64_t micros) const;
  std::uint64_t microsOfTick(std::int64_t absoluteTick) const;
};

}  // namespace zwirbelix
