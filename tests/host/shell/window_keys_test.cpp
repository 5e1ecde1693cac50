// The window keys' one table, as the help and the settings file read it.
#include "host/shell/window_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "host/shell/help_text.h"
#include "host/shell/settings_lines.h"

namespace zwirbelix::test {
namespace {

// One table, kWindowKeys, feeds the key lookup, the help page and the settings file's header, and
// these tests keep the three in step with it. Rows have to be unique by key and have a text in
// both languages, and their order is the order in which the help shows them.
TEST(WindowKeys, EveryKeyHasItsOwnRow) {
  for (const WindowKeyEntry& entry : kWindowKeys) {
    // Comparing addresses fails for two rows with one key, as the lookup can return just one of
    // them.
    EXPECT_EQ(&windowKey(entry.key), &entry) << entry.name;
    EXPECT_FALSE(entry.english.empty()) << entry.name;
    EXPECT_FALSE(entry.german.empty()) << entry.name;
  }
}

TEST(WindowKeys, EachRememberedSettingIsALineTheSettingsFileKnows) {
  for (const WindowKeyEntry& entry : kWindowKeys) {
    if (entry.setting.empty()) continue;
    // No setting takes '?', so one complaint is certain, and its wording tells a bad value from an
    // unknown key.
    const ParsedSettings parsed = parseSettings(std::string(entry.setting) + " = ?\n");
    ASSERT_EQ(parsed.errors.size(), 1u) << entry.name;
    EXPECT_EQ(parsed.errors[0].find("unknown setting"), std::string::npos) << entry.name << ": " << parsed.errors[0];
  }
  EXPECT_EQ(rememberedKeysText(), "F6, F7, F8, F9, F10 and F11");
  EXPECT_NE(formatSettings({}).find(rememberedKeysText()), std::string::npos);
}

TEST(WindowKeys, TheHelpListsThemInTheTablesOrderInBothLanguages) {
  for (const Language language : {Language::english, Language::german}) {
    const HelpPage page = helpPage(language);
    ASSERT_EQ(page.keys.size(), kWindowKeys.size());
    for (std::size_t i = 0; i < kWindowKeys.size(); ++i) {
      EXPECT_EQ(page.keys[i].key, kWindowKeys[i].name);
      EXPECT_EQ(page.keys[i].what, language == Language::german ? kWindowKeys[i].german : kWindowKeys[i].english);
    }
  }
}

}  // namespace
}  // namespace zwirbelix::test
