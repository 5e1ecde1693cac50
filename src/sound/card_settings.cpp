// The card's port, interrupt and DMA channel, as BLASTER gives them.
#include <string>

#include "platform/clock.h"
#include "sound/sound.h"

namespace zwirbelix {

namespace {

constexpr std::string_view kNotSetMessage = "BLASTER environment variable not set.";
constexpr std::size_t kPortDigits = 3;

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

// The number at the start of text, at most `digits` digits; 0 when there is none.
std::int16_t leadingNumber(std::string_view text, std::size_t digits, int base) {
  int value = 0;
  for (std::size_t i = 0; i < text.size() && i < digits; ++i) {
    const int d = digitValue(text[i], base);
    if (d < 0) break;
    value = value * base + d;
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace

void readBlasterSettings(Game& g, std::int16_t& dma, std::int16_t& port, std::int16_t& irq) {
  const std::string text = environmentVariable(g.machine, "BLASTER");
  if (text.empty()) {
    g.canvas.printLine(kNotSetMessage);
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
