#pragma once
// The clock, the date and the environment as the game sees them, and the
// checkpoints: every wait passes an eventCheckpoint in each of its passes.
#include <string>

#include "platform/machine.h"

namespace zwirbelix {

// Seconds since midnight in hundredths, as the time of day reads at the current clock tick.
float clockSeconds(Machine& m);
void waitSeconds(Machine& m, double seconds);
void sleepSeconds(Machine& m, int seconds);
std::string todayDate(Machine& m);  // "MM-DD-YYYY"
std::string environmentVariable(Machine& m, const std::string& name);

// Between two steps of the flow: input is taken in, a due periodic event is
// delivered, an overdue frame is shown. Never waits.
void eventCheckpoint(Machine& m);
// One pass of a wait or poll loop: shows the frame, gives the processor away
// until something can have changed (next tick, device deadline, input), then
// an eventCheckpoint.
void pollCheckpoint(Machine& m);

// Waits until the display is in vertical blanking (70 frames a second).
void waitForRetrace(Machine& m);

// 18 n + round(n / 5) ticks: the length of sleepSeconds (n) and of a period of n seconds.
int ticksForSeconds(int seconds);
// Seconds from a to b on the clock, across midnight too.
double secondsBetween(double a, double b);

}  // namespace zwirbelix
