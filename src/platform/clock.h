#pragma once
// The clock, the date and the environment as the game sees them, and the
// checkpoints: every wait passes an eventCheckpoint in each of its passes.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace zwirbelix {

// Seconds since midnight in hundredths, as the time of day reads at the current clock tick.
float clockSeconds(Machine& m);
// The same at a clock tick (absolute, as Machine counts them).
float clockSecondsAtTick(std::int64_t absoluteTick);
void waitSeconds(Machine& m, double seconds);
void sleepSeconds(Machine& m, int seconds);
std::string todayDate(Machine& m);  // "MM-DD-YYYY"
std::string environmentVariable(Machine& m, const std::string& name);

// The host moves its pending input into the machine; a tap (input_tap.h) learns that the game can now see it.
void takeInInput(Machine& m);
// Between two steps of the flow: input is taken in, a due periodic event is
// delivered, an overdue frame is shown. Never waits.
void eventCheckpoint(Machine& m);
// One pass of a wait or poll loop whose condition can change at changesAtMicros
// and otherwise only by input, the periodic event or a device: shows the frame,
// gives the processor away until the first of them, then an eventCheckpoint.
// A still screen sleeps this way between the moments that matter.
void pollCheckpoint(Machine& m, std::uint64_t changesAtMicros);
// The same for a loop whose condition can change at every clock tick.
void pollCheckpoint(Machine& m);

// A loop that waits for the player, each pass ending in checkpoint(). After a
// pass that found something to do (it drew, waited, took a key, or the
// pointer's next reading changed) or saw input come, the next pass follows at
// the next clock tick, as on the PC. After a pass that changed nothing the
// next would find the same, so the loop sleeps until input, the periodic
// event or a device can move it on.
class StillLoop {
 public:
  void checkpoint(Machine& m);

 private:
  std::optional<std::uint64_t> mark_;  // what had happened when the last pass began
};

// A wait on something outside the game (a lock another program holds): it
// lasts at most limitMicros of real time, whatever the game's clock does,
// keeps the window answering meanwhile and ends as soon as the window is
// closed. Nothing of the game moves on: no clock event, no key is taken.
class OutsideWait {
 public:
  OutsideWait(Machine& m, std::uint64_t limitMicros);
  // Passes a moment; false once the limit is over or the window was closed.
  bool keepWaiting();

 private:
  Machine& m_;
  std::chrono::steady_clock::time_point giveUp_;
};

// Waits until the display is in vertical blanking (70 frames a second).
void waitForRetrace(Machine& m);

// 18 n + round(n / 5) ticks: the length of sleepSeconds (n) and of a period of n seconds.
int ticksForSeconds(int seconds);
// Seconds from a to b on the clock, across midnight too.
double secondsBetween(double a, double b);

}  // namespace zwirbelix
