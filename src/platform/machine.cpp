#include "platform/machine.h"

#include <cstdlib>

namespace zwirbelix {

namespace {
constexpr std::int64_t kMicrosPerDay = 86'400'000'000;
}

std::optional<std::string> Environment::lookup(const std::string& name) const {
  if (auto it = values.find(name); it != values.end()) return it->second;
  if (inheritProcess) {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
  }
  if (auto it = defaults.find(name); it != defaults.end()) return it->second;
  return std::nullopt;
}

Machine::Machine(Host& h) : host(h) {
  pc.nowMicros = [this] { return host.nowMicros(); };
  pc.audioSink = [this] { return host.audioSink(); };
  // The emulated card answers where BLASTER says, so a player who never set
  // it hears the game as on a configured PC.
  environment.defaults["BLASTER"] = pc::SoundCard::kBlasterValue;
}

std::int64_t Machine::absoluteTicksAt(std::uint64_t micros) const {
  const std::int64_t sinceMidnight = host.timeOfDayAtStartMicros() + static_cast<std::int64_t>(micros);
  const std::int64_t day = sinceMidnight / kMicrosPerDay;
  const std::int64_t withinDay = sinceMidnight % kMicrosPerDay;
  return day * kTicksPerDay + withinDay * kTicksPerDay / kMicrosPerDay;
}

std::int64_t Machine::absoluteTicks() const { return absoluteTicksAt(host.nowMicros()); }

std::uint64_t Machine::microsOfTick(std::int64_t absoluteTick) const {
  // The first whole microsecond at which the tick has begun.
  const std::int64_t day = absoluteTick / kTicksPerDay;
  const std::int64_t tickInDay = absoluteTick % kTicksPerDay;
  const std::int64_t withinDay = (tickInDay * kMicrosPerDay + kTicksPerDay - 1) / kTicksPerDay;
  const std::int64_t micros = day * kMicrosPerDay + withinDay - host.timeOfDayAtStartMicros();
  return micros < 0 ? 0 : static_cast<std::uint64_t>(micros);
}

}  // namespace zwirbelix
