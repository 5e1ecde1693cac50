/*
 * Counts expiries in absolute clock ticks and folds them into at most one pending handler call,
 * which is delivered when nothing holds it back. The period must be set before the event is turned
 * on, as turning it on places the first expiry one period ahead.
 */
#include "platform/periodic_event.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/machine.h"

namespace zwirbelix {

namespace {

void updatePeriodic(Machine& m) {
  PeriodicEvent& ev = m.periodic;
  if (!ev.on || ev.periodTicks <= 0) return;
  const std::int64_t now = m.absoluteTicks();
  // With a period of 91 and the next expiry at 100, a reading of 300 counts three occurrences
  // (100, 191, 282), leaves 373 as next and one call pending.
  while (now >= ev.nextExpiryTick) {
    ev.nextExpiryTick += ev.periodTicks;
    ev.pending = true;
    ++ev.occurrences;
  }
}

void deliverPeriodic(Machine& m) {
  PeriodicEvent& ev = m.periodic;
  while (ev.on && ev.pending && !ev.inHandler && ev.holds == 0) {
    ev.pending = false;
    // Cleared by a destructor, so a handler that throws does not block later deliveries.
    struct Guard {
      bool& flag;
      ~Guard() { flag = false; }
    } guard{ev.inHandler};
    ev.inHandler = true;
    auto handler = ev.handler;  // the handler may replace it
    if (handler) handler();
    updatePeriodic(m);
  }
}

}  // namespace

void setPeriodicEvent(Machine& m, int seconds, std::function<void()> handler) {
  m.periodic.periodTicks = ticksForSeconds(std::clamp(seconds, 1, 86400));
  m.periodic.handler = std::move(handler);
}

void periodicEventOn(Machine& m) {
  if (m.periodic.on) return;
  m.periodic.on = true;
  m.periodic.pending = false;
  m.periodic.nextExpiryTick = m.absoluteTicks() + m.periodic.periodTicks;
}

void periodicEventOff(Machine& m) {
  m.periodic.on = false;
  m.periodic.pending = false;
}

void deliverDuePeriodicEvent(Machine& m) {
  updatePeriodic(m);
  deliverPeriodic(m);
}

std::uint64_t nextPeriodicExpiryMicros(const Machine& m) {
  const PeriodicEvent& ev = m.periodic;
  if (!ev.on || ev.periodTicks <= 0) return kNeverMicros;
  return m.microsOfTick(std::max(ev.nextExpiryTick, m.absoluteTicks() + 1));
}

}  // namespace zwirbelix
