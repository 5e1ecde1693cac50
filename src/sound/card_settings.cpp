// The card's port, interrupt and DMA channel, as BLASTER gives them.
#include "sound/card_settings.h"

#include <charconv>
#include <string>

#include "platform/clock.h"

namespace zwirbelix {

namespace {

constexpr std::string_view kNotSetMessage = "BLASTER environment variable not set.";
constexpr std::size_t kPortDigits = 3;

// The number at the start of text, at most `digits` digits; 0 when there is none.
// Unsigned, so that a sign is no digit.
std::int16_t leadingNumber(std::string_view text, std::size_t digits, int base) {
  const std::string_view field = text.substr(0, digits);
  unsigned value = 0;
  std::from_chars(field.data(), field.data() + field.size(), value, base);
  return static_cast<std::int16_t>(value);
}

}  // namespace

void readBlasterSettings(Machine& m, std::int16_t& dma, std::int16_t& port, std::int16_t& irq) {
  const std::string text = environmentVariable(m, "BLASTER");
  if (text.empty()) {
    m.canvas.printLine(kNotSetMessage);
    return;
  }
  const std::string_view all = text;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string_view rest = all.substr(i + 1);
    switch (all[i]) {
      case 'A': port = leadingNumber(rest, kPortDigits, 16); break;
      case 'I': irq = leadingNumber(rest, 1, 10); break;
      case 'D': dma = leadingNumber(rest, 1, 10); break;
      default: break;
    }
  }
}

}  // namespace zwirbelix
