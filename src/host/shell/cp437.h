#pragma once
// Text in code page 437, the PC's own and the game's font's: the one UTF-8
// decoder and the one table by which both a typed key and a line a window
// shows become the font's characters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zwirbelix {

// Decodes the UTF-8 sequence at at and steps past it; a sequence cut short
// or broken gives U+FFFD, a stray byte counts as itself.
char32_t nextCodePoint(std::string_view utf8, std::size_t& at);

// The code page 437 character of a Unicode code point, if it has one.
std::optional<char> cp437Of(char32_t codePoint);

// UTF-8 to code page 437, the font's own; a character it lacks becomes '?'.
std::string cp437Text(std::string_view utf8);

}  // namespace zwirbelix
