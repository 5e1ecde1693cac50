#pragma once
// What the machine needs of the world around it, implemented by every host:
// SdlHost (host/sdl, the desktop), HeadlessHost (host/headless, tests and
// tools on virtual time) and WebHost (host/web, the browser build). Nothing in
// the game sees it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

namespace zwirbelix {

class Machine;
namespace pc {
class AudioSink;
}

// No moment at all: a deadline that never comes.
inline constexpr std::uint64_t kNeverMicros = std::numeric_limits<std::uint64_t>::max();

class Host {
 public:
  virtual ~Host() = default;

  // Monotonic microseconds since the host started; the one time source.
  virtual std::uint64_t nowMicros() = 0;
  // Local time of day (microseconds after midnight) and date at nowMicros() == 0.
  virtual std::int64_t timeOfDayAtStartMicros() = 0;
  virtual std::chrono::year_month_day dateAtStart() = 0;

  // Moves pending input (keys, pointer, window closing) into the machine.
  virtual void pumpEvents(Machine& machine) = 0;
  // Shows the canvas, its palette and the pointer when any of them changed.
  virtual void present(Machine& machine) = 0;
  // Gives the processor away until deadlineMicros or the next input, whichever
  // comes first; at kNeverMicros only input ends the wait (a host may look
  // around now and then).
  virtual void idleUntil(Machine& machine, std::uint64_t deadlineMicros) = 0;
  // The latest moment a still loop may sleep to before it looks at the input
  // again: never where input ends an idle by itself.
  virtual std::uint64_t nextInputMicros(Machine&) { return kNeverMicros; }
  // Where the sound card's output goes; none means silence at the same pace.
  virtual pc::AudioSink* audioSink() { return nullptr; }
  // Around a save that reads a file other games share and writes it back:
  // begin comes before the file is locked and read, end after it is written
  // and unlocked (or the save failed), always in pairs, never nested. A host
  // whose files are a copy of a store that other instances write (the
  // browser's) takes that store's own lock in begin and brings the copy up
  // to date, then writes the copy back and lets go in end. The desktop's
  // files are the real ones: nothing to do.
  virtual void beginSharedFileUpdate() {}
  virtual void endSharedFileUpdate() {}
  // One line for the player about something outside the game that went wrong
  // and was got round (a lock held elsewhere, a game pushed out of the table
  // meanwhile): the desktop shows it over the window too, the page in its
  // notice area. It never stops the game.
  virtual void tell(Machine&, std::string_view line) {
    std::fprintf(stderr, "zwirbelix: %.*s\n", static_cast<int>(line.size()), line.data());
  }
  // A clip has begun to sound, for lengthMicros: a host that shows its words takes it up.
  virtual void clipStarted(Machine&, std::string_view /*name*/, std::uint64_t /*lengthMicros*/) {}
};

}  // namespace zwirbelix
