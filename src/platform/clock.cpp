#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/periodic_event.h"
#include "platform/unwind.h"

namespace zwirbelix {

namespace {

constexpr std::uint64_t kOverdueFrameMicros = 100'000;
constexpr std::uint64_t kRetracePeriodMicros = 14'286;  // 70 frames a second
constexpr std::uint64_t kBlankingMicros = 1'430;

}  // namespace

int ticksForSeconds(int seconds) { return 18 * seconds + static_cast<int>(std::nearbyint(seconds / 5.0)); }

double secondsBetween(double a, double b) {
  double d = b - a;
  if (d < 0) d += 86400.0;
  return d;
}

float clockSeconds(Machine& m) {
  const std::int64_t tick = m.absoluteTicks() % kTicksPerDay;
  const std::int64_t hundredths = tick * 8'640'000 / kTicksPerDay;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void waitSeconds(Machine& m, double seconds) {
  const double t0 = clockSeconds(m);
  do {
    pollCheckpoint(m);
  } while (secondsBetween(t0, clockSeconds(m)) < seconds);
}

void sleepSeconds(Machine& m, int seconds) {
  const std::int64_t end = m.absoluteTicks() + ticksForSeconds(seconds);
  const std::uint64_t presses = m.keyboard.presses;
  const std::uint64_t occurrences = m.periodic.occurrences;
  while (m.absoluteTicks() < end) {
    pollCheckpoint(m);
    if (m.keyboard.presses != presses) return;
    if (m.periodic.on && m.periodic.occurrences != occurrences) return;
  }
}

std::string todayDate(Machine& m) {
  using namespace std::chrono;
  const std::int64_t sinceStart = m.host.timeOfDayAtStartMicros() + static_cast<std::int64_t>(m.nowMicros());
  const auto days = std::chrono::days(sinceStart / 86'400'000'000LL);
  const year_month_day date{sys_days{m.host.dateAtStart()} + days};
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
  return text;
}

std::string environmentVariable(Machine& m, const std::string& name) { return m.environment.lookup(name).value_or(""); }

void eventCheckpoint(Machine& m) {
  m.host.pumpEvents(m);
  if (m.quitRequested) throw ProgramExit{0};
  deliverDuePeriodicEvent(m);
  // A long stretch of drawing without a wait still reaches the screen.
  const std::uint64_t now = m.nowMicros();
  if (now - m.lastPresentMicros >= kOverdueFrameMicros) {
    m.lastPresentMicros = now;
    m.host.present(m);
  }
}

void pollCheckpoint(Machine& m) {
  const std::uint64_t now = m.nowMicros();
  m.lastPresentMicros = now;
  m.host.present(m);
  std::uint64_t deadline = m.microsOfTick(m.absoluteTicksAt(now) + 1);
  // A device deadline already past was met: a clip nobody waits for has ended
  // and nothing will change before the next tick.
  if (const std::uint64_t device = m.pc.nextDeadlineMicros(); device > now) deadline = std::min(deadline, device);
  if (deadline <= now) deadline = now + 1;
  m.host.idleUntil(m, deadline);
  eventCheckpoint(m);
}

void waitForRetrace(Machine& m) {
  for (;;) {
    const std::uint64_t now = m.nowMicros();
    const std::uint64_t phase = now % kRetracePeriodMicros;
    if (phase >= kRetracePeriodMicros - kBlankingMicros) return;
    m.host.idleUntil(m, now - phase + kRetracePeriodMicros - kBlankingMicros);
    eventCheckpoint(m);
  }
}

}  // namespace zwirbelix
