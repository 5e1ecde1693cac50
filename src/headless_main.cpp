// The headless program: plays a recorded game back without a window, as fast
// as it simulates, and says how it came out.
#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/png/canvas_animation.h"
#include "host/png/canvas_png.h"
#include "host/shell/link/replay_link.h"
#include "host/shell/replay/replay_format.h"
#include "platform/files/file_path.h"
#include "platform/files/replace_file.h"
#include "platform/files/temporary_file.h"
#include "platform/files/user_places.h"
#include "replay_verify.h"

#ifndef ZW_VERSION
// Used only when the build defines no version of its own; --version then prints
// "zwirbelix-headless 0".
#define ZW_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "usage: zwirbelix-headless --verify FILE [--frames DIR] [--apng FILE] [--help] [--version]\n"
    "  --verify FILE  play the recorded game in FILE back and print how it came out;\n"
    "                 a page's shared link (or its #replay=... fragment) plays too\n"
    "  --frames DIR   write every presented frame to DIR as a numbered PNG\n"
    "  --apng FILE    write the replayed game to FILE as one animated PNG, at its own pace\n";
// The most a replay of the longest game the format takes can need.
constexpr std::size_t kLongestReplayBytes = 96u << 20;

// Returns 2, so that a script can tell a wrong command line from the 1 that main gives for a
// replay or an output file that failed.
int usageError(const std::string& message) {
  std::fprintf(stderr, "zwirbelix-headless: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

// The status speaks of the tool, not of the game: a lost game or a replay that was cut short still
// exits with 0 as long as everything asked for was written.
int main(int argc, char** argv) {
  std::string verifyPath, framesFolder, apngPath;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("zwirbelix-headless %s\n", ZW_VERSION);
      return 0;
    }
    if (arg == "--verify" || arg == "--frames" || arg == "--apng") {
      // An empty path counts as missing, because further down an empty string means that the
      // option was not given. Whatever follows is taken as the path, even another option:
      // "--verify --apng" would look for a file called "--apng". A repeated option keeps its last
      // path.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return usageError(std::string(arg) + " needs a path");
      (arg == "--verify" ? verifyPath : arg == "--frames" ? framesFolder : apngPath) = argv[++i];
    } else {
      return usageError("unknown option '" + std::string(arg) + "'");
    }
  }
  // Checked after the loop, so the options may come in any order; --frames or --apng alone ends
  // here.
  if (verifyPath.empty()) return usageError("nothing to do: --verify FILE plays a replay");
  const std::string shown = zwirbelix::shownPath(verifyPath);
  try {
    zwirbelix::FileCalls calls;
    const zwirbelix::ReplayTextRead read = zwirbelix::readReplayText(verifyPath, kLongestReplayBytes, calls);
    // An empty fault means the text was read; read.text is dereferenced only past this return.
    if (const std::string fault = zwirbelix::replayReadFault(read, shown); !fault.empty()) {
      std::fprintf(stderr, "zwirbelix-headless: %s\n", fault.c_str());
      return 1;
    }
    std::string why;
    const auto replay = zwirbelix::parseReplay(*read.text, why);
    if (!replay) {
      std::fprintf(stderr, "zwirbelix-headless: %s: %s\n", shown.c_str(), why.c_str());
      return 1;
    }
    if (!framesFolder.empty()) {
      // Made before the replay is played, so a folder that cannot be created costs no simulation.
      if (const int error = zwirbelix::makeFolders(framesFolder, 0755); error != 0) {
        std::fprintf(stderr, "zwirbelix-headless: cannot create %s\n", zwirbelix::shownPath(framesFolder).c_str());
        return 1;
      }
    }
    // A place the animation cannot go is said before the game is played for it.
    if (!apngPath.empty()) {
      if (const zwirbelix::FileError error = zwirbelix::checkReplaceable(calls, apngPath)) {
        std::fprintf(stderr, "zwirbelix-headless: cannot %s %s: %s\n", error.action.c_str(),
                     zwirbelix::shownPath(apngPath).c_str(), error.reason.c_str());
        return 1;
      }
    }
    // Must outlive verifyReplay, which gets its path for the game's files.
    zwirbelix::ScratchFolder scratch;
    if (scratch.path().empty()) {
      std::fputs("zwirbelix-headless: cannot make a folder for the replay's game files\n", stderr);
      return 1;
    }
    // This flag and the animation are captured by reference in the hooks below, so both have to be
    // declared before them and live until the replay is over.
    bool failed = false;
    zwirbelix::CanvasAnimation animation;
    // Without --frames or --apng no hook is set, and the replay is spared the cost of copying and
    // comparing pictures.
    const auto prepare = [&](zwirbelix::HeadlessHost& host, zwirbelix::Machine&) {
      if (framesFolder.empty() && apngPath.empty()) return;
      host.setPresentHook([&](zwirbelix::Machine& m) {
        if (!apngPath.empty()) animation.add(m.canvas, host.nowMicros());
        // The first failed write stops further frames, so the message appears once and not for
        // every present. The replay and the animation still go on, and the failure shows in the
        // exit status.
        if (!framesFolder.empty() && !failed && !zwirbelix::writeNumberedCanvasPng(m.canvas, framesFolder, "frame")) {
          failed = true;
          std::fprintf(stderr, "zwirbelix-headless: cannot write a frame into %s\n",
                       zwirbelix::shownPath(framesFolder).c_str());
        }
      });
    };
    // Gives the last picture its duration. Without --apng no picture was added, and end then does
    // nothing.
    const auto finish = [&](zwirbelix::HeadlessHost& host, zwirbelix::Machine&) { animation.end(host.nowMicros()); };
    const zwirbelix::ReplayOutcome outcome = zwirbelix::verifyReplay(*replay, scratch.path(), prepare, finish);
    if (!apngPath.empty()) {
      const std::string bytes = animation.encode();
      // A failure here does not return: the outcome below is printed all the same, and only the
      // status changes.
      if (const zwirbelix::FileError error = zwirbelix::replaceFile(calls, apngPath, {.head = bytes})) {
        std::fprintf(stderr, "zwirbelix-headless: cannot %s %s: %s\n", error.action.c_str(),
                     zwirbelix::shownPath(apngPath).c_str(), error.reason.c_str());
        failed = true;
      }
    }
    for (const zwirbelix::GameOutcome& game : outcome.games) std::printf("%s\n", zwirbelix::outcomeText(game).c_str());
    if (outcome.games.empty()) std::puts("no game was played to its end");
    if (outcome.cutShort) std::puts("the replay ends while the program still waits for the player");
    return failed ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zwirbelix-headless: %s\n", error.what());
    return 1;
  }
}
