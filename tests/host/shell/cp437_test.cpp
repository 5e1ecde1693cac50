// The one UTF-8 decoder and code page 437 table the keys and the overlay share.
#include "host/shell/cp437.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zwirbelix::test {
namespace {

std::vector<char32_t> decoded(std::string_view utf8) {
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < utf8.size();) points.push_back(nextCodePoint(utf8, at));
  return points;
}

TEST(Cp437, DecodesEachSequenceAndMarksABrokenOne) {
  EXPECT_EQ(decoded("aß€😀"), (std::vector<char32_t>{U'a', U'ß', U'€', U'😀'}));
  // Cut short at the end of the text, or by a byte that continues nothing.
  EXPECT_EQ(decoded("\xC3"), (std::vector<char32_t>{0xFFFD}));
  EXPECT_EQ(decoded("\xE2\x82x"), (std::vector<char32_t>{0xFFFD, U'x'}));
  // A continuation byte on its own stands for itself.
  EXPECT_EQ(decoded("\x80"), (std::vector<char32_t>{0x80}));
}

TEST(Cp437, MapsTheUpperHalfBothWaysAndLacksTheRest) {
  EXPECT_EQ(cp437Of(U'A'), 'A');
  EXPECT_EQ(cp437Of(U'Ç'), '\x80');
  EXPECT_EQ(cp437Of(U'\u00A0'), '\xFF');
  EXPECT_EQ(cp437Of(U'§'), '\x15');
  EXPECT_EQ(cp437Of(U'\n'), std::nullopt);
  EXPECT_EQ(cp437Of(U'€'), std::nullopt);
  EXPECT_EQ(cp437Text("Grün\xC3"), "Gr\x81n?");
}

}  // namespace
}  // namespace zwirbelix::test
