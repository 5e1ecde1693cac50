/*
 * Runs the machine without waiting in real time. Scripted actions lie in a map ordered by host
 * time, and pumpEvents carries out those that are due. idleUntil jumps straight to the next moment
 * of interest, and pause moves the host's time on while the machine's stands still.
 */
#include "host/headless/headless_host.h"

#include <cstdio>
#include <stdexcept>

#include "platform/machine.h"
#include "platform/unwind.h"

namespace zwirbelix {

namespace {

// Seconds may be left out, but fewer than two numbers throw. "23:59:55.5" gives 86395500000
// microseconds, and the 0.5 rounds to the nearest one.
std::int64_t parseTimeOfDay(const std::string& text) {
  int h = 0, m = 0;
  double s = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%lf", &h, &m, &s) < 2) throw std::invalid_argument("time of day: " + text);
  return static_cast<std::int64_t>((h * 3600.0 + m * 60.0 + s) * 1e6 + 0.5);
}

}  // namespace

HeadlessHost::HeadlessHost(const std::string& timeOfDay, std::chrono::year_month_day date)
    : timeOfDay_(parseTimeOfDay(timeOfDay)), date_(date) {}

// Actions set for the same time run in the order they were added.
void HeadlessHost::at(std::uint64_t atMicros, std::function<void(Machine&)> action) {
  script_.emplace(atMicros, std::move(action));
}

void HeadlessHost::pressKeyAt(std::uint64_t atMicros, std::string key) {
  at(atMicros, [key = std::move(key)](Machine& m) { m.keyboard.press(key); });
}

void HeadlessHost::moveMouseAt(std::uint64_t atMicros, int x, int y) {
  at(atMicros, [x, y](Machine& m) { m.pc.mouse.moveTo(x, y); });
}

void HeadlessHost::moveMouseByAt(std::uint64_t atMicros, int dx, int dy) {
  at(atMicros, [dx, dy](Machine& m) { m.pc.mouse.moveBy(dx, dy); });
}

void HeadlessHost::setButtonsAt(std::uint64_t atMicros, int buttons) {
  at(atMicros, [buttons](Machine& m) { m.pc.mouse.setButtons(buttons); });
}

void HeadlessHost::pause(std::uint64_t durationMicros) {
  clock_.hold(now_);
  now_ += durationMicros;
  clock_.release(now_);
}

void HeadlessHost::pumpEvents(Machine& machine) {
  while (!script_.empty() && script_.begin()->first <= now_) {
    // Taken out of the script before it runs, so an action may itself add others, and one already
    // due still runs in this loop.
    auto action = std::move(script_.begin()->second);
    script_.erase(script_.begin());
    action(machine);
  }
}

std::uint64_t HeadlessHost::nextInputMicros(Machine& machine) {
  if (!idleHook_) return kNeverMicros;
  return machine.microsOfTick(machine.absoluteTicksAt(clock_.micros(now_)) + 1);
}

void HeadlessHost::idleUntil(Machine& machine, std::uint64_t deadlineMicros) {
  ++idles_;
  if (idleHook_) idleHook_(machine);
  // A wait for nothing that is due ends at the script's next input or else at the time limit.
  std::uint64_t next = deadlineMicros != kNeverMicros ? clock_.hostMicros(deadlineMicros)
                       : limit_ < kNeverMicros        ? limit_ + 1
                                                      : kNeverMicros;
  if (!script_.empty() && script_.begin()->first < next) next = script_.begin()->first;
  // A deadline already past leaves the time as it is, so it never runs backwards.
  if (next > now_) now_ = next;
  if (now_ > limit_) throw ProgramExit{124};
}

}  // namespace zwirbelix
