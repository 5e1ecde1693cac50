#pragma once
// The browser's keys as the PC's keyboard gives them, for the page's key
// handler: a key by its DOM name (KeyboardEvent.key) is a character of code
// page 437, or 0 and a scan code. The page asks for the table once, so the
// codes live here beside the rest of the host rather than in the script.
#include <span>
#include <string>
#include <string_view>

namespace zwirbelix {

struct PageKey {
  std::string_view key;  // KeyboardEvent.key, UTF-8
  int code;              // below 256 the character, else 256 + the scan code
};

// Keys that give their code whatever the modifiers (Esc, Enter, the function
// and cursor keys).
std::span<const PageKey> pageNamedKeys();
// Characters outside ASCII that the game's keyboard types, without Ctrl or Alt.
std::span<const PageKey> pageCharacters();

// Both tables for the page, one key a line: n (named) or c (character), the
// key, a tab and its code.
std::string pageKeysText();

}  // namespace zwirbelix
