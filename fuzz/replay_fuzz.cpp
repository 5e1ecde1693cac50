// A replay of any bytes: the parser refuses it with one line that names a
// line, or takes it; what it takes writes back as a replay that reads back
// the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/shell/replay_format.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zwirbelix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto replay = parseReplay(text, error);
  if (!replay) {
    if (error.rfind("line ", 0) != 0 || error.find('\n') != std::string::npos)
      fuzz::fail("refused without one line: " + error);
    return 0;
  }
  const std::string written = formatReplay(*replay);
  const auto back = parseReplay(written, error);
  if (!back) fuzz::fail("what was taken does not read back: " + error);
  if (*back != *replay) fuzz::fail("what was taken reads back different");
  return 0;
}
