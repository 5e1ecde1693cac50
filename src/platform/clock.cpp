#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/periodic_event.h"
#include "platform/unwind.h"

namespace zwirbelix {

namespace {

constexpr std::uint64_t kOverdueFrameMicros = 100'000;
constexpr std::uint64_t kRetracePeriodMicros = 14'286;  // 70 frames a second
constexpr std::uint64_t kBlankingMicros = 1'430;
// How often an outside wait looks again, and at least how long it lets the
// other side have: a host on virtual time idles at once, but the program
// holding a lock needs real time to let go.
constexpr std::uint64_t kOutsideLookMicros = 50'000;
constexpr auto kOutsideLeastPause = std::chrono::milliseconds(5);

// Moves whenever something a waiting loop may react to has happened: each
// count only grows, so the sum stands still only while all of them do.
std::uint64_t activity(const Machine& m) {
  return m.keyboard.presses + m.keyboard.taken + m.pc.mouse.readingChanges() + m.canvas.generation() + m.waitPasses;
}

}  // namespace

int ticksForSeconds(int seconds) { return 18 * seconds + static_cast<int>(std::nearbyint(seconds / 5.0)); }

double secondsBetween(double a, double b) {
  double d = b - a;
  if (d < 0) d += 86400.0;
  return d;
}

float clockSecondsAtTick(std::int64_t absoluteTick) {
  const std::int64_t tick = absoluteTick % kTicksPerDay;
  const std::int64_t hundredths = tick * 8'640'000 / kTicksPerDay;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

float clockSeconds(Machine& m) { return clockSecondsAtTick(m.absoluteTicks()); }

void waitSeconds(Machine& m, double seconds) {
  const double t0 = clockSeconds(m);
  const auto over = [&](std::int64_t tick) { return secondsBetween(t0, clockSecondsAtTick(tick)) >= seconds; };
  // The clock reads in hundredths at whole ticks, so the tick that completes
  // the delay is found by reading it forward; a day's worth never completes.
  const std::int64_t first = m.absoluteTicks() + 1;
  std::int64_t end = first;
  while (!over(end) && end - first < kTicksPerDay) ++end;
  const std::uint64_t endMicros = over(end) ? m.microsOfTick(end) : kNeverMicros;
  do {
    pollCheckpoint(m, endMicros);
  } while (!over(m.absoluteTicks()));
}

void sleepSeconds(Machine& m, int seconds) {
  const std::int64_t end = m.absoluteTicks() + ticksForSeconds(seconds);
  const std::uint64_t endMicros = m.microsOfTick(end);
  const std::uint64_t presses = m.keyboard.presses;
  const std::uint64_t occurrences = m.periodic.occurrences;
  while (m.absoluteTicks() < end) {
    pollCheckpoint(m, endMicros);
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

void takeInInput(Machine& m) {
  m.host.pumpEvents(m);
  if (m.keyboard.tap) m.keyboard.tap->takenIn(m);
}

void eventCheckpoint(Machine& m) {
  takeInInput(m);
  if (m.quitRequested) throw ProgramExit{0};
  deliverDuePeriodicEvent(m);
  // A long stretch of drawing without a wait still reaches the screen.
  const std::uint64_t now = m.nowMicros();
  if (now - m.lastPresentMicros >= kOverdueFrameMicros) {
    m.lastPresentMicros = now;
    m.host.present(m);
  }
}

void pollCheckpoint(Machine& m, std::uint64_t changesAtMicros) {
  ++m.waitPasses;
  const std::uint64_t now = m.nowMicros();
  m.lastPresentMicros = now;
  m.host.present(m);
  // The tick count, the time of day and the retrace are read when asked;
  // only what can move a loop on wakes it.
  std::uint64_t deadline = std::min({changesAtMicros, nextPeriodicExpiryMicros(m), m.host.nextInputMicros(m)});
  // A device deadline already past was met: a clip nobody waits for has ended
  // and nothing will change because of it.
  if (const std::uint64_t device = m.pc.nextDeadlineMicros(); device > now) deadline = std::min(deadline, device);
  if (deadline <= now) deadline = now + 1;
  m.host.idleUntil(m, deadline);
  eventCheckpoint(m);
}

void pollCheckpoint(Machine& m) { pollCheckpoint(m, m.microsOfTick(m.absoluteTicks() + 1)); }

void StillLoop::checkpoint(Machine& m) {
  const bool still = mark_ == activity(m);
  pollCheckpoint(m, still ? kNeverMicros : m.microsOfTick(m.absoluteTicks() + 1));
  mark_ = activity(m);
}

OutsideWait::OutsideWait(Machine& m, std::uint64_t limitMicros)
    : m_(m), giveUp_(std::chrono::steady_clock::now() + std::chrono::microseconds(limitMicros)) {}

bool OutsideWait::keepWaiting() {
  if (m_.quitRequested) return false;
  const auto start = std::chrono::steady_clock::now();
  if (start >= giveUp_) return false;
  m_.lastPresentMicros = m_.nowMicros();
  m_.host.present(m_);
  m_.host.idleUntil(m_, m_.nowMicros() + kOutsideLookMicros);
  takeInInput(m_);
  std::this_thread::sleep_until(std::min(giveUp_, start + kOutsideLeastPause));
  return !m_.quitRequested;
}

void waitForRetrace(Machine& m) {
  ++m.waitPasses;
  for (;;) {
    const std::uint64_t now = m.nowMicros();
    const std::uint64_t phase = now % kRetracePeriodMicros;
    if (phase >= kRetracePeriodMicros - kBlankingMicros) return;
    m.host.idleUntil(m, now - phase + kRetracePeriodMicros - kBlankingMicros);
    eventCheckpoint(m);
  }
}

}  // namespace zwirbelix
