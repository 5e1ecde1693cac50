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

// The names the help gives the keys that change a replay's pace.
inline constexpr std::string_view kFasterKeysName = "] or +";
inline constexpr std::string_view kSlowerKeysName = "[ or -";

// The device whose controls the help says: the mouse, the keys while
// keyboard play is on, a pad while one is plugged in, a finger on a touch
// screen (the page). In this order.
enum class HelpDevice { mouse, keys, pad, touch };

// replaying: a recorded game plays back; the page says so in place of the
// device's controls, and lists the keys for its pace too.
HelpPage helpPage(Language language, bool replaying = false, HelpDevice device = HelpDevice::mouse);
std::string_view firstStartHint(Language language);

}  // namespace zwirbelix
