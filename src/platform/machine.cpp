#include "platform/machine.h"

#include <cmath>
#include <cstdlib>

namespace zwirbelix {

namespace {
constexpr double kTicksPerMicro = 1193182.0 / 65536.0 / 1e6;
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
  const double sinceMidnight =
      static_cast<double>(host.timeOfDayAtStartMicros()) + static_cast<double>(micros);
  return static_cast<std::int64_t>(std::floor(sinceMidnight * kTicksPerMicro));
}

std::int64_t Machine::absoluteTicks() const { return absoluteTicksAt(host.nowMicros()); }

std::uint64_t Machine::microsOfTick(std::int64_t absoluteTick) const {
  // The first whole microsecond at which the tick has begun.
  const double atMicro =
      static_cast<double>(absoluteTick) / kTicksPerMicro - static_cast<double>(host.timeOfDayAtStartMicros());
  auto micros = static_cast<std::int64_t>(std::ceil(atMicro));
  if (micros < 0) micros = 0;
  auto result = static_cast<std::uint64_t>(micros);
  while (absoluteTicksAt(result) < absoluteTick) ++result;
  return result;
}

}  // namespace zwirbelix
