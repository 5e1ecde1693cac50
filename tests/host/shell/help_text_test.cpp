// The help's language, as the desktop says it.
#include "host/shell/help_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zwirbelix::test {
namespace {

TEST(DesktopLanguage, LcAllThenLcMessagesThenLang) {
  struct Case {
    std::map<std::string, std::string> env;
    Language language;
  };
  for (const Case& c : {Case{{}, Language::english}, Case{{{"LANG", "de_DE.UTF-8"}}, Language::german},
                        Case{{{"LANG", "de_AT"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::english},
                        Case{{{"LANG", "en_US"}, {"LC_MESSAGES", "de_CH"}}, Language::german},
                        Case{{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "C"}, {"LANG", "C"}}, Language::german},
                        Case{{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, Language::english},
                        Case{{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "de"}}, Language::german},
                        Case{{{"LANG", "fr_FR"}}, Language::english}}) {
    const auto lookup = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(desktopLanguage(lookup), c.language) << (c.env.empty() ? "" : c.env.begin()->second);
  }
}

}  // namespace
}  // namespace zwirbelix::test
