/*
 * Looks up a row of kWindowKeys by its key, and joins the names of the rows that have a setting
 * into one phrase.
 */
#include "host/shell/window_keys.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zwirbelix {

const WindowKeyEntry& windowKey(WindowKey key) {
  for (const WindowKeyEntry& entry : kWindowKeys) {
    if (entry.key == key) return entry;
  }
  return kWindowKeys.front();  // every key has its row
}

std::string_view rememberedKeysText() {
  // Joined at the first call and kept, so the view returned stays valid between calls.
  static const std::string text = [] {
    std::vector<std::string_view> names, settings;
    for (const WindowKeyEntry& entry : kWindowKeys) {
      // F11 and Alt+Enter both change fullscreen, so only F11, the earlier row, is named.
      if (entry.setting.empty() || std::find(settings.begin(), settings.end(), entry.setting) != settings.end()) {
        continue;
      }
      settings.push_back(entry.setting);
      names.push_back(entry.name);
    }
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) joined += i + 1 == names.size() ? " and " : ", ";
      joined += names[i];
    }
    return joined;
  }();
  return text;
}

}  // namespace zwirbelix
