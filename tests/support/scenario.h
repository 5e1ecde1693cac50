#pragma once
// The real game on the headless host, driven like a player's script.
//
// The game runs on a thread of its own but never at the same time as the
// test: at every idle it checks whether the test's condition holds and, if so,
// hands the baton back and waits. The test then looks at the screen, the
// clips and the state, changes the input and hands the baton over again.
// Virtual time moves only while the game has it.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "support/files.h"

namespace zwirbelix::test {

// Where the game stood idle when it handed the baton over.
enum class Where { Input, Carrier, Elsewhere };

class Scenario {
 public:
  // A fresh, empty working directory (the score file lands there) and the
  // sound card configured as "A220 I5 D1".
  Scenario();
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  std::filesystem::path directory() const { return dir_.path(); }

  // Starts the program at this time of day; it runs to its first idle.
  Scenario& startAt(const std::string& timeOfDay);
  // The game's opt-in modes, for the start that follows.
  Scenario& withGameOptions(const GameOptions& options) {
    gameOptions_ = options;
    return *this;
  }

  // Runs the game until done() holds at an idle. Throws when the program ends
  // first or when limitSeconds of virtual time pass.
  Scenario& runUntil(const std::function<bool()>& done, double limitSeconds = 900);
  Scenario& runFor(double seconds);
  Scenario& untilInputLoop();
  Scenario& untilClockOff();  // the game has ended: the clock event is off
  // Runs until the program has ended; returns its exit status.
  int untilProgramEnds(double limitSeconds = 900);
  // Ends the game wherever it stands (it unwinds) and its thread; the
  // destructor does the same.
  void stop();

  // Keyboard.
  Scenario& pressKey(const std::string& key);

  // The player's mouse. A click is a press and a release before the game's
  // next reading, which the driver still reports as a press.
  Scenario& moveTo(int x, int y);
  Scenario& moveBy(int dx, int dy);
  Scenario& hold(int buttons);  // 1 left, 2 right, 3 both, 0 none
  Scenario& click(int x, int y, int buttons = 1);

  // A player's moves on the board. Each runs the game until it has reacted
  // and stands idle again (or has ended), and throws when it does not react.
  Scenario& pickColour(int colour);  // a click on the tray: the peg is carried
  Scenario& carryTo(int column);     // sideways, 33 pixels a column
  Scenario& nudge(int dx);           // one carrier pass after this much travel
  Scenario& drop();                  // the right button: the peg falls and lands
  Scenario& place(int colour, int column) { return pickColour(colour).carryTo(column).drop(); }
  Scenario& fillRow(const std::array<int, 4>& colours);  // holes 1..4 of the current row
  Scenario& submitRow();                                 // a click on the current row's check button
  Scenario& untilCarrying();                             // the next idle pass of the carrier loop

  // What the player sees on the board.
  struct Feedback {
    int colours = 0, places = 0;
    bool operator==(const Feedback&) const = default;
  };
  Feedback feedback(int row);                // red and green squares lit in a row
  int redColumns();                          // red columns of the time bar
  bool codeShown();                          // the four code pegs stand above the board
  bool timeShown(int minutes, int seconds);  // the time box holds this elapsed time
  double gameSeconds();                      // on the game clock, since gameStartSeconds
  bool matches(const std::string& golden);   // the whole canvas, palette included

  // What the player hears: the clip log from a mark on.
  using Clips = std::vector<std::string>;
  struct ClipAt {
    std::string name;
    double at = 0;  // virtual seconds since the start
    bool operator==(const ClipAt&) const = default;
  };
  std::size_t mark() const { return machine_->clipLog.size(); }
  Clips clipsSince(std::size_t mark) const;
  std::vector<ClipAt> clipTimesSince(std::size_t mark) const;
  static double clipSeconds(std::string_view name);  // the game's own clip of that name

  // Called at every idle of the game from now on (on the game's thread, while
  // the test waits): for watching what changes between two steps of a script.
  void watchEveryIdle(std::function<void()> watcher) { watcher_ = std::move(watcher); }

  // Virtual times (seconds since the start) at which the clock event was
  // handled, in order.
  const std::vector<double>& tickTimes() const { return tickTimes_; }

  // State.
  Machine& machine() { return *machine_; }
  HeadlessHost& host() { return *host_; }
  Game& game();
  GameState& state() { return game().state; }
  Canvas& canvas() { return machine_->canvas; }
  Where where() const { return where_; }
  double now() const;                   // virtual seconds since the start
  int games() const { return games_; }  // Game objects created so far (1 + restarts)
  bool ended() const { return ended_; }

 private:
  enum class Turn { Test, Game };
  void gameThread();
  void onIdle();
  void handOver(Turn to);
  void waitFor(Turn turn, std::unique_lock<std::mutex>& lock);

  ScratchDirectory dir_;  // first made, last gone
  std::unique_ptr<HeadlessHost> host_;
  std::unique_ptr<Machine> machine_;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable changed_;
  Turn turn_ = Turn::Test;
  bool abort_ = false;
  std::function<bool()> done_;
  std::function<void()> watcher_;

  // Written by the game thread, read by the test while it holds the baton.
  Game* game_ = nullptr;
  int games_ = 0;
  std::optional<IdleLoop> announced_;
  Where where_ = Where::Elsewhere;
  bool ended_ = false;
  int exitStatus_ = 0;
  int seenTicks_ = 0;
  std::vector<double> tickTimes_;
  std::exception_ptr failure_;
  GameOptions gameOptions_;
};

}  // namespace zwirbelix::test
