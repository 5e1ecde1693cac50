#pragma once
// The periodic event: a handler called every n seconds of the clock while it
// is on, delivered at an eventCheckpoint and never inside itself.
#include <cstdint>
#include <functional>

namespace zwirbelix {

class Machine;

struct PeriodicEvent {
  int periodTicks = 0;
  std::function<void()> handler;
  bool on = false;
  bool pending = false;
  bool inHandler = false;
  int holds = 0;                    // > 0: delivery waits (a clip is being played)
  std::int64_t nextExpiryTick = 0;  // in absolute clock ticks
  std::uint64_t occurrences = 0;    // counts every expiry while on
};

void setPeriodicEvent(Machine& m, int seconds, std::function<void()> handler);
void periodicEventOn(Machine& m);
void periodicEventOff(Machine& m);

// Counts the expiries up to now and calls the handler for a pending one
// unless it is running already or held. The eventCheckpoint's part.
void deliverDuePeriodicEvent(Machine& m);

// When the next expiry is counted: the start of its clock tick, and never
// while the event is off. One already due counts at the next tick's start,
// the first moment a wait passes a checkpoint again.
std::uint64_t nextPeriodicExpiryMicros(const Machine& m);

}  // namespace zwirbelix
