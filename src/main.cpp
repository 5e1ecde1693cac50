// The desktop program: reads the host's options, opens the window and runs
// the game on it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/sdl/sdl_host.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/unwind.h"

#ifndef ZW_VERSION
#define ZW_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "usage: zwirbelix [--fullscreen] [--scale N] [--mute] [--help] [--version]\n"
    "  --fullscreen  start in fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --scale N     show every pixel as N x N window pixels (default: the largest that fits)\n"
    "  --mute        play without sound, at the same pace\n"
    "  --help        show this help\n"
    "  --version     show the version\n";

int usageError(const std::string& message) {
  std::fprintf(stderr, "zwirbelix: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// Shown until the game arrives: the sixteen default colours and a line of text.
void runTestCard(zwirbelix::Machine& m) {
  using namespace zwirbelix;
  m.canvas.resetCanvas();
  for (int i = 0; i < 16; ++i) m.canvas.fillBox(40 * i, 0, 40 * i + 39, 399, i);
  m.canvas.setTextColour(15);
  m.canvas.printAt(27, 2, "Zwirbelix test card - the game is not built yet. Esc ends.");
  for (;;) {
    pollCheckpoint(m);
    if (pollKey(m) == "\x1b") return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  zwirbelix::SdlOptions options;
  // Developer option, left out of the usage on purpose: the colour bars alone.
  // They stay the default until the game is wired in.
  bool testCard = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("zwirbelix %s\n", ZW_VERSION);
      return 0;
    }
    if (arg == "--test-card") {
      testCard = true;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--mute") {
      options.mute = true;
    } else if (arg == "--scale") {
      if (i + 1 >= argc) return usageError("--scale needs a number");
      char* end = nullptr;
      const long n = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || n < 1 || n > 16) return usageError("--scale takes a whole number from 1 to 16");
      options.scale = static_cast<int>(n);
    } else {
      return usageError("unknown option '" + std::string(arg) + "'");
    }
  }

  try {
    zwirbelix::SdlHost host(options);
    zwirbelix::Machine machine(host);
    try {
      if (testCard) runTestCard(machine);
    } catch (const zwirbelix::ProgramExit& exit) {
      return exit.status;
    }
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "zwirbelix: %s\n", error.what());
    return 1;
  }
  return 0;
}
