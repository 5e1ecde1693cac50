// A replay of any bytes, and the same bytes as a shared link: the parser
// refuses a text with one line that names a line, or takes it, and what it
// takes writes back as a replay that reads back the same. The link decoder
// refuses in one line or gives a text that goes through the same parser; a
// text the page shares comes back from its link unchanged. One target for
// both, as a link's only use is to carry a replay's text to this parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/shell/link/replay_link.h"
#include "host/shell/replay/replay_format.h"
#include "scratch.h"

namespace {

using namespace zwirbelix;

// Far more than any input here can honestly inflate to, small enough that a
// deflate bomb costs little.
constexpr std::size_t kMostBytes = 1u << 20;

void parsed(std::string_view text) {
  std::string error;
  const auto replay = parseReplay(text, error);
  if (!replay) {
    if (error.rfind("line ", 0) != 0 || error.find('\n') != std::string::npos)
      fuzz::fail("refused without one line: " + error);
    return;
  }
  const std::string written = formatReplay(*replay);
  const auto back = parseReplay(written, error);
  if (!back) fuzz::fail("what was taken does not read back: " + error);
  if (*back != *replay) fuzz::fail("what was taken reads back different");
}

void decoded(const std::string& link) {
  std::string why;
  const auto text = replayTextOfLink(link, kMostBytes, why);
  if (!text) {
    if (why.empty() || why.find('\n') != std::string::npos) fuzz::fail("link refused without one line: " + why);
    return;
  }
  if (text->size() > kMostBytes) fuzz::fail("the link inflated past its limit");
  parsed(*text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  parsed(bytes);
  // The bytes as a link or fragment a player pasted, and as the deflated
  // stream inside one.
  decoded(bytes);
  decoded(std::string("#") + std::string(kReplayLinkMark) + base64UrlEncode(bytes));
  // The bytes as a text the page shares: its link gives it back whole.
  std::string why;
  const auto back =
      replayTextOfLink(std::string(kReplayLinkMark) + base64UrlEncode(deflateRaw(bytes)), kMostBytes, why);
  if (back != bytes) fuzz::fail("a shared text comes back from its link different: " + why);
  return 0;
}
