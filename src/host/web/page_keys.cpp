/*
 * Pairs the browser's key names and the German letters with the codes of a PC keyboard, and writes
 * both tables out as text. pageKeysText() reads them through the two span functions, named keys
 * first, so a row added to either table reaches the text too.
 */
#include "host/web/page_keys.h"

#include <array>
#include <utility>

namespace zwirbelix {

namespace {

// Past the range of a byte, so that F1 (0x3B, so 315) is not taken for the character ';', which is
// 0x3B as well.
constexpr int extended(int scanCode) { return 256 + scanCode; }

constexpr std::array<PageKey, 25> kNamedKeys = {{
    {"Escape", 0x1B},
    {"Enter", 0x0D},
    {"Backspace", 0x08},
    {"Tab", 0x09},
    {"F1", extended(0x3B)},
    {"F2", extended(0x3C)},
    {"F3", extended(0x3D)},
    {"F4", extended(0x3E)},
    {"F5", extended(0x3F)},
    {"F6", extended(0x40)},
    {"F7", extended(0x41)},
    {"F8", extended(0x42)},
    {"F9", extended(0x43)},
    {"F10", extended(0x44)},
    {"F12", extended(0x86)},
    {"Home", extended(0x47)},
    {"ArrowUp", extended(0x48)},
    {"PageUp", extended(0x49)},
    {"ArrowLeft", extended(0x4B)},
    {"ArrowRight", extended(0x4D)},
    {"End", extended(0x4F)},
    {"ArrowDown", extended(0x50)},
    {"PageDown", extended(0x51)},
    {"Insert", extended(0x52)},
    {"Delete", extended(0x53)},
}};

// The German letters, where code page 437 has them.
constexpr std::array<PageKey, 7> kCharacters = {{
    {"ä", 0x84},
    {"ö", 0x94},
    {"ü", 0x81},
    {"Ä", 0x8E},
    {"Ö", 0x99},
    {"Ü", 0x9A},
    {"ß", 0xE1},
}};

}  // namespace

std::span<const PageKey> pageNamedKeys() { return kNamedKeys; }

std::span<const PageKey> pageCharacters() { return kCharacters; }

std::string pageKeysText() {
  std::string text;
  for (const auto& [kind, keys] : {std::pair{'n', pageNamedKeys()}, std::pair{'c', pageCharacters()}}) {
    for (const PageKey& k : keys) {
      // Nothing parts the kind from the key, and the code is decimal: F1 gives "nF1", a tab and
      // 315.
      text += kind;
      text += k.key;
      text += '\t';
      text += std::to_string(k.code);
      text += '\n';
    }
  }
  return text;
}

}  // namespace zwirbelix
