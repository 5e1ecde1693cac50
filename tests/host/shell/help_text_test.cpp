// The help's language, as the desktop says it.
#include "host/shell/help_text.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zwirbelix::test {
namespace {

// Checks which language the help takes from the desktop's settings, and that the help pages of the
// input devices differ only in their controls. The language test hands desktopLanguage a lookup
// over a small map, so the environment of the running process plays no part. The page test
// compares the paragraphs helpPage returns, before any layout, with those of the mouse's page.
TEST(DesktopLanguage, LcAllThenLcMessagesThenLang) {
  struct Case {
    std::map<std::string, std::string> env;
    Language language;
  };
  // An empty value counts as not set: with LC_ALL and LC_MESSAGES empty, LANG=de decides and gives
  // German. "C" does count as set, so LC_ALL=C ends the search with English although LANG says
  // de_DE.
  for (const Case& c : {Case{{}, Language::english}, Case{{{"LANG", "de_DE.UTF-8"}}, Language::german},
                        Case{{{"LANG", "de_AT"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::english},
                        Case{{{"LANG", "en_US"}, {"LC_MESSAGES", "de_CH"}}, Language::german},
                        Case{{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "C"}, {"LANG", "C"}}, Language::german},
                        Case{{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, Language::english},
                        Case{{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "de"}}, Language::german},
                        Case{{{"LANG", "fr_FR"}}, Language::english}}) {
    // Answers as getenv does, with null for a name that isn't set.
    const auto lookup = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(desktopLanguage(lookup), c.language) << (c.env.empty() ? "" : c.env.begin()->second);
  }
}

// Each device's page says that device's controls and no other's, between
// the same opening and closing, in both languages alike.
TEST(HelpPage, EachDeviceHasControlsOfItsOwn) {
  const std::vector<HelpDevice> devices{HelpDevice::mouse, HelpDevice::keys, HelpDevice::pad, HelpDevice::touch};
  for (const Language language : {Language::english, Language::german}) {
    const HelpPage first = helpPage(language, false, devices.front());
    std::set<std::string> controls;
    for (const HelpDevice device : devices) {
      const HelpPage page = helpPage(language, false, device);
      // Has to hold before the loop, which uses one index for both pages.
      ASSERT_EQ(page.paragraphs.size(), first.paragraphs.size());
      std::string own;
      for (std::size_t i = 0; i < page.paragraphs.size(); ++i) {
        const bool same = page.paragraphs[i].text == first.paragraphs[i].text;
        // The mouse's page is compared with itself and never differs, so it gives all its text
        // paragraphs. The other pages give only those that differ, and a paragraph of any other
        // kind must match the mouse's.
        if (page.paragraphs[i].kind == HelpParagraph::Kind::text && (device == devices.front() || !same)) {
          own += page.paragraphs[i].text;
        } else {
          EXPECT_TRUE(same) << static_cast<int>(device) << " paragraph " << i;
        }
      }
      EXPECT_TRUE(controls.insert(own).second) << "device " << static_cast<int>(device) << " says another's controls";
    }
  }
  // A finger's page tells of taps, in the words of its language.
  const auto says = [](Language language, std::string_view words) {
    for (const HelpParagraph& p : helpPage(language, false, HelpDevice::touch).paragraphs) {
      if (p.text.find(words) != std::string_view::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(says(Language::english, "a tap a little beside a small control takes it"));
  EXPECT_TRUE(says(Language::german, "ein Tippen knapp neben einem Knopf trifft ihn"));
}

}  // namespace
}  // namespace zwirbelix::test
