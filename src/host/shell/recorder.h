#pragma once
// Records a game as it is played: every key, pointer motion and button change
// the host feeds the machine, stamped with the machine's time at the
// checkpoint that took it in, so that feeding the same events at the same
// times reproduces the game.
#include <string>
#include <vector>

#include "host/shell/replay_format.h"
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

  const Replay& replay() const { return replay_; }
  // The replay so far as the file would hold it, for a host that keeps no file (the page).
  std::string text() const { return formatReplay(replay_); }
  // Writes the replay whole to path (a file there is replaced); "" when
  // written, otherwise one line that says why not.
  std::string write(const std::string& path) const;

  void keyPressed(const std::string& key) override;
  void pointerMovedTo(int x, int y) override;
  void pointerMovedBy(int dx, int dy) override;
  void buttonsSet(int buttons) override;
  void takenIn(Machine& machine) override;

 private:
  Machine& machine_;
  Replay replay_;
  std::vector<ReplayEvent> heard_;  // fed, not yet taken in: no time yet
  bool closed_ = false;
};

}  // namespace zwirbelix
