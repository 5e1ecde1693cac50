// Replays in links: the page's fragment read back by the desktop.
#include "host/shell/link/replay_link.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/shell/replay/replay_format.h"
#include "support/files.h"

namespace zwirbelix {
namespace {

// Replay texts are packed into and read out of a link's fragment, and these tests hold that path
// to one fixed pair: kCode must inflate to kText byte for byte. They go from another encoder's
// output, through the round trip by deflateRaw and base64UrlEncode, up to readReplayText, which
// takes a link or a file name. The readers are given a size limit and tell a failure by a reason
// text or a fault.
constexpr std::string_view kText =
    "zwirbelix-replay 1 zwirbelix 0.1.0\nstart 14:03:07.250000 2027-01-05\ndaily 2027-01-05\n"
    "key 1520000 a\nto 2100000 320 240\nbuttons 2200000 1\n";
// kText as another deflater (node's zlib.deflateRawSync, base64url) writes it.
constexpr std::string_view kCode =
    "TcpBCoQwDEbhfU6RC7T8iRbB21Tsolh0qBm0nl5QBmb5Pt515Dqlkk9X06fExsLXjxhePGi3WI2lH9GNGLwGAGCFDg7iEGiOubR_"
    "WFJjCfp8kWxjFTzRKVh70PQ129adVV8XugE";
// 1 MiB, 1048576 bytes; big.zwr below holds one byte more.
constexpr std::size_t kMost = 1u << 20;

TEST(ReplayLink, ReadsAnotherDeflatersLinkWholeOrAsItsFragment) {
  std::string why;
  for (const std::string& link : {"http://127.0.0.1:8000/zw/#replay=" + std::string(kCode),
                                  "https://example.org/?start=1#replay=" + std::string(kCode) + "&pace=2",
                                  "#replay=" + std::string(kCode), "replay=" + std::string(kCode)}) {
    const auto text = replayTextOfLink(link, kMost, why);
    ASSERT_TRUE(text) << link << ": " << why;
    EXPECT_EQ(*text, kText) << link;
    EXPECT_TRUE(looksLikeReplayLink(link)) << link;
  }
  const auto replay = parseReplay(kText, why);
  ASSERT_TRUE(replay) << why;
  ASSERT_TRUE(replay->daily);
  EXPECT_EQ(*replay->daily, std::chrono::year{2027} / 1 / 5);
  // Holds only while kText is spelled just as formatReplay writes it, so a change of that format
  // needs a new kText and kCode.
  EXPECT_EQ(formatReplay(*replay), kText);
  EXPECT_FALSE(looksLikeReplayLink("games/won.txt"));
}

TEST(ReplayLink, RoundTripsAndRefusesCutOrChangedLinks) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // Lengths 0 to 5 leave 0, 1 and 2 bytes over after whole groups of three, each twice, so every
  // ending of the unpadded code is met.
  for (std::size_t n = 0; n <= 5; ++n)
    EXPECT_EQ(base64UrlDecode(base64UrlEncode(bytes.substr(0, n))), bytes.substr(0, n));
  // The bits 11111011 11111111 split into 62, 63 and, filled up with two zeros, 60: '-', '_' and
  // '8', with no '=' after them.
  EXPECT_EQ(base64UrlEncode("\xfb\xff"), "-_8");
  const std::string code = base64UrlEncode(deflateRaw(kText));
  std::string why;
  EXPECT_EQ(replayTextOfLink("#replay=" + code, kMost, why), std::string(kText));
  EXPECT_FALSE(replayTextOfLink("#replay=" + code.substr(0, code.size() / 2), kMost, why));
  EXPECT_NE(why.find("cut or changed"), std::string::npos) << why;
  EXPECT_FALSE(replayTextOfLink("#replay=" + code + "+", kMost, why));
  EXPECT_FALSE(replayTextOfLink("https://example.org/#start=1", kMost, why));
  EXPECT_NE(why.find("no replay"), std::string::npos) << why;
  // No more than a replay file may hold is inflated.
  EXPECT_FALSE(replayTextOfLink("#replay=" + code, 40, why));
}

TEST(ReplayLink, AnArgumentIsReadAsALinkOrAFileAndSaysWhichWentWrong) {
  test::ScratchDirectory dir;
  test::writeFile("game.zwr", std::string(kText));
  std::filesystem::create_directory("folder.zwr");
  test::writeFile("big.zwr", std::string(kMost + 1, 'k'));
  using Fault = ReplayTextRead::Fault;
  struct Case {
    std::string argument;
    Fault fault;
    std::string found;  // in the text read, in why or in the file's reason
  };
  // Twenty characters of base64url are 15 whole bytes, so the cut code still decodes and it is the
  // inflating that must notice the missing end.
  const Case cases[] = {
      {"#replay=" + std::string(kCode), Fault::none, std::string(kText)},
      {"game.zwr", Fault::none, std::string(kText)},
      {"#replay=" + std::string(kCode.substr(0, 20)), Fault::link, "cut or changed"},
      {"https://example.org/#start=1", Fault::link, "no replay"},
      {"none.zwr", Fault::noFile, ""},
      {"folder.zwr", Fault::file, kNotRegularFile},
      {"big.zwr", Fault::file, ""},
  };
  for (const Case& c : cases) {
    FileCalls calls;
    const ReplayTextRead read = readReplayText(c.argument, kMost, calls);
    EXPECT_EQ(read.fault, c.fault) << c.argument;
    EXPECT_EQ(read.text.has_value(), c.fault == Fault::none) << c.argument;
    if (read.text) {
      EXPECT_EQ(*read.text, c.found) << c.argument;
    }
    // A missing file is its own fault: it sets neither error nor why, unlike a folder or a file
    // over the limit, which set error.
    EXPECT_EQ(static_cast<bool>(read.error), c.fault == Fault::file) << c.argument;
    EXPECT_EQ(read.why.empty(), c.fault != Fault::link) << c.argument;
    if (c.fault == Fault::link) {
      EXPECT_NE(read.why.find(c.found), std::string::npos) << read.why;
    }
    if (c.fault == Fault::file) {
      EXPECT_NE(read.error.reason.find(c.found), std::string::npos) << read.error.reason;
    }
  }
}

}  // namespace
}  // namespace zwirbelix
