#pragma once
// Records a game as it is played: every key, pointer motion and button change
// the host feeds the machine, stamped with the machine's time at the
// checkpoint that took it in, so that feeding the same events at the same
// times reproduces the game.
#include <cstdint>
#include <string>
#include <vector>

#include "host/shell/replay/replay_format.h"
#include "platform/input_tap.h"

namespace zwirbelix {

class Machine;

class Recorder : public InputTap {
 public:
  // Starts listening on the machine's input; the start's time and date come from its host.
  Recorder(Machine& machine, std::string program);
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The replay so far, made from what was kept.
  Replay replay() const;
  // Events kept so far.
  std::size_t events() const { return events_; }
  // The replay so far as the file would hold it, for a host that keeps no file (the page).
  std::string text() const { return formatReplay(replay()); }
  // Writes the replay whole to path (a file there is replaced); "" when
  // written, otherwise one line that says why not.
  std::string write(const std::string& path) const;

  void keyPressed(const std::string& key) override;
  void pointerMovedTo(int x, int y) override;
  void pointerMovedBy(int dx, int dy) override;
  void buttonsSet(int buttons) override;
  void takenIn(Machine& machine) override;

 private:
  // An event as heard, before its time is known.
  struct Heard {
    std::int16_t x = 0, y = 0;  // the place or motion; x: the buttons, or the key's place in keys_
    std::uint8_t kind = 0;      // a ReplayEvent::Kind
  };
  // An event as kept while the game runs: eight bytes, so that a pointer that
  // never rests costs the game no time; the text is made from it only when
  // written. Its time is the microseconds since the event kept before it; a
  // wait longer than the few bits hold goes in a mark of its own before it.
  struct Kept {
    std::uint32_t kindAndMicros = 0;  // the kind in the top bits
    std::int16_t x = 0, y = 0;
  };
  static_assert(sizeof(Kept) == 8);

  void hear(ReplayEvent::Kind kind, int x, int y) {
    heard_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint8_t>(kind)});
  }

  Machine& machine_;
  Replay start_;  // all but the events
  std::vector<Kept> kept_;
  std::size_t events_ = 0;         // in kept_, the marks left out
  std::uint64_t keptMicros_ = 0;   // the time of the last kept
  std::vector<Heard> heard_;       // fed, not yet taken in: no time yet
  std::vector<std::string> keys_;  // each key pressed, once
  bool closed_ = false;
};

}  // namespace zwirbelix
