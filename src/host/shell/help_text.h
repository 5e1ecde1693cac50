#pragma once
// The help's words, and the one-line hint of the first start, in English
// or, where the desktop speaks German, in German.
#include <functional>
#include <string_view>

#include "host/shell/overlay.h"

namespace zwirbelix {

enum class Language { english, german };

// The desktop's language for messages, as the C library reads it: LC_ALL,
// then LC_MESSAGES, then LANG, the first one set and not empty.
Language desktopLanguage(const std::function<const char*(const char*)>& lookup);

HelpPage helpPage(Language language);
std::string_view firstStartHint(Language language);

}  // namespace zwirbelix
