// The desktop program: reads the host's options, opens the window and runs
// the game on it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "game/start_up.h"
#include "host/sdl/pictures_folder.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_settings.h"
#include "host/shell/link/replay_link.h"
#include "host/shell/replay/recorder.h"
#include "host/shell/replay/replay_format.h"
#include "mouse/mouse.h"
#include "platform/clock.h"
#include "platform/files/replace_file.h"
#include "platform/files/temporary_file.h"
#include "platform/files/user_places.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/unwind.h"

#ifndef ZW_VERSION
#define ZW_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "usage: zwirbelix [--fullscreen] [--scale N|whole|fit] [--mute] [--user-data] [--record FILE]\n"
    "                 [--replay FILE] [--daily] [--help] [--version]\n"
    "  --fullscreen  start in fullscreen (F11 or Alt+Enter toggles it)\n"
    "  --scale N     show every pixel as N x N window pixels (whole: the largest that fits)\n"
    "  --scale fit   fill the window or screen, the picture's shape kept (F10 toggles)\n"
    "  --mute        play without sound, at the same pace (F9 toggles)\n"
    "  --user-data   keep the score table in $XDG_DATA_HOME/zwirbelix, not the current folder\n"
    "  --record FILE write the game's input to FILE when the program ends, to be played back\n"
    "  --replay FILE play the game recorded in FILE back in the window (] faster, [ slower);\n"
    "                a page's shared link (or its #replay=... fragment) plays too\n"
    "  --daily       the day's code (UTC): the same for everyone today, kept out of the ten best\n"
    "                in zwirbelix-daily.txt, one scored game a day; the result on standard output\n"
    "  --help        show this help\n"
    "  --version     show the version\n";

// Far more than any game's events take.
constexpr std::size_t kLongestReplayBytes = 96u << 20;

int usageError(const std::string& message) {
  std::fprintf(stderr, "zwirbelix: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// For checking a display (hidden option --test-card): the sixteen default
// colours and a line of text.
void runTestCard(zwirbelix::Machine& m) {
  using namespace zwirbelix;
  m.canvas.resetCanvas();
  for (int i = 0; i < 16; ++i) m.canvas.fillBox(40 * i, 0, 40 * i + 39, 399, i);
  m.canvas.setTextColour(15);
  m.canvas.printAt(27, 2, "Zwirbelix test card. Esc ends.");
  StillLoop still;
  for (;;) {
    still.checkpoint(m);
    if (pollKey(m) == "\x1b") return;
  }
}

// Developer card for the mouse: shows the driver's reading, on stdout too.
// c confines the pointer like a carried peg, f frees it, p puts it at
// (320, 200), h hides and s shows it; Esc ends.
void runPointerTestCard(zwirbelix::Machine& m) {
  using namespace zwirbelix;
  Mouse mouse;
  m.canvas.resetCanvas();
  m.canvas.fillBox(0, 0, 639, 479, 1);
  m.canvas.setTextColour(15);
  m.canvas.printAt(1, 2, "Pointer test: c confine, f free, p to (320, 200), h hide, s show, Esc ends.");
  buildInterruptStub(m, mouse);
  showMousePointer(m, mouse);
  bool shown = true;
  std::string last;
  StillLoop still;
  for (;;) {
    still.checkpoint(m);
    readMouse(m, mouse);
    char line[64];
    std::snprintf(line, sizeof line, "pointer %d %d %d %s", mouse.x, mouse.y, mouse.buttons,
                  shown ? "shown" : "hidden");
    if (line != last) {
      last = line;
      m.canvas.printAt(3, 2, last + "    ");
      std::printf("%s\n", line);
      std::fflush(stdout);
    }
    const std::string key = pollKey(m);
    if (key == "\x1b") return;
    if (key == "c") {
      setMouseRangeX(m, mouse, 162, 264);
      setMouseRangeY(m, mouse, 145, 145);
    } else if (key == "f") {
      setMouseRangeX(m, mouse, 0, 639);
      setMouseRangeY(m, mouse, 0, 479);
    } else if (key == "p") {
      setMousePosition(m, mouse, 320, 200);
    } else if ((key == "h" && shown) || (key == "s" && !shown)) {
      shown = !shown;
      if (shown) {
        showMousePointer(m, mouse);
      } else {
        hideMousePointer(m, mouse);
      }
    }
  }
}

// A launcher may start us with standard streams closed. The next file opened
// would take such a descriptor, and a message meant for standard error would
// then be written into it: into the X connection, which hangs the window.
void openClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: fd, as the ones below it are open.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// A hang-up (the terminal closed, a logout) ends the game as SIGTERM does,
// through the handler the window's library keeps for it, so a placed game is
// saved; whoever started us to ignore hang-ups keeps that. A write to a
// closed pipe (the screenshot line on a closed output) fails that write only.
void hangUp(int) { raise(SIGTERM); }

// The recording is written however the program ends: the prompt's N, the
// window closed, a signal, an error that stops the game.
struct RecordingOnExit {
  std::string path;
  std::optional<zwirbelix::Recorder> recorder;
  ~RecordingOnExit() {
    if (!recorder) return;
    if (const std::string why = recorder->write(path); !why.empty())
      std::fprintf(stderr, "zwirbelix: %s\n", why.c_str());
  }
};

void handleHangUpAndBrokenPipes() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
    struct sigaction asTerminate {};
    asTerminate.sa_handler = hangUp;
    sigemptyset(&asTerminate.sa_mask);
    sigaction(SIGHUP, &asTerminate, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  openClosedStandardStreams();
  handleHangUpAndBrokenPipes();
  // What the command line says; the settings file fills in the rest.
  zwirbelix::Settings commandLine;
  // Developer options, left out of the usage on purpose: the colour bars and
  // the pointer's card.
  bool testCard = false;
  bool pointerTest = false;
  bool userData = false;
  bool daily = false;
  std::string recordPath, replayPath;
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
    } else if (arg == "--pointer-test") {
      pointerTest = true;
    } else if (arg == "--fullscreen") {
      commandLine.fullscreen = true;
    } else if (arg == "--mute") {
      commandLine.sound = false;
    } else if (arg == "--daily") {
      daily = true;
    } else if (arg == "--user-data") {
      userData = true;
    } else if (arg == "--record") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return usageError("--record needs a file");
      recordPath = argv[++i];
    } else if (arg == "--replay") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return usageError("--replay needs a file or a link");
      replayPath = argv[++i];
    } else if (arg == "--scale") {
      if (i + 1 >= argc) return usageError("--scale needs a number or fit");
      commandLine.scale = zwirbelix::parseScale(argv[++i]);
      if (!commandLine.scale) return usageError("--scale takes a whole number from 1 to 16, whole or fit");
    } else {
      return usageError("unknown option '" + std::string(arg) + "'");
    }
  }

  // The game finds its files in the working folder, or with --user-data in
  // the player's own data folder, made before anything reads a file.
  std::string dataFolder;
  if (userData) {
    dataFolder = zwirbelix::dataFolder();
    if (const int error = zwirbelix::makeFolders(dataFolder, 0700); error != 0) {
      std::fprintf(stderr, "zwirbelix: cannot create the data folder %s: %s\n", dataFolder.c_str(),
                   std::strerror(error));
      return 1;
    }
  }

  // A file that cannot be written is said before the game, not after it.
  if (!recordPath.empty()) {
    zwirbelix::FileCalls calls;
    if (const zwirbelix::FileError error = zwirbelix::checkReplaceable(calls, recordPath)) {
      std::fprintf(stderr, "zwirbelix: cannot %s the replay %s: %s\n", error.action.c_str(),
                   zwirbelix::shownPath(recordPath).c_str(), error.reason.c_str());
      return 1;
    }
  }

  // A replay that cannot be read or makes no sense is said before any window opens.
  std::optional<zwirbelix::Replay> replay;
  if (!replayPath.empty()) {
    const std::string shown = zwirbelix::shownPath(replayPath);
    zwirbelix::FileCalls calls;
    const zwirbelix::ReplayTextRead read = zwirbelix::readReplayText(replayPath, kLongestReplayBytes, calls);
    if (const std::string fault = zwirbelix::replayReadFault(read, "the replay " + shown); !fault.empty()) {
      std::fprintf(stderr, "zwirbelix: %s\n", fault.c_str());
      return 1;
    }
    std::string why;
    replay = zwirbelix::parseReplay(*read.text, why);
    if (!replay) {
      std::fprintf(stderr, "zwirbelix: the replay %s: %s\n", shown.c_str(), why.c_str());
      return 1;
    }
  }
  // A replay's game keeps its score table in a folder of its own: the player's is never touched.
  std::optional<zwirbelix::ScratchFolder> replayFolder;
  if (replay) {
    replayFolder.emplace();
    if (replayFolder->path().empty()) {
      std::fputs("zwirbelix: cannot make a folder for the replay's game files\n", stderr);
      return 1;
    }
    dataFolder = replayFolder->path();
  }

  zwirbelix::SdlOptions options;
  options.replay = replay ? &*replay : nullptr;
  options.recording = !recordPath.empty();
  zwirbelix::SettingsFile settingsFile(zwirbelix::settingsPath());
  std::vector<std::string> complaints;
  const zwirbelix::Settings fromFile = settingsFile.load(complaints);
  for (const std::string& complaint : complaints) std::fprintf(stderr, "zwirbelix: %s\n", complaint.c_str());
  options.settingsPath = settingsFile.path();
  options.settingsTrouble = settingsFile.trouble();
  const zwirbelix::Settings settings = zwirbelix::mergeSettings(fromFile, commandLine);
  options.fullscreen = settings.fullscreen.value_or(false);
  options.scale = settings.scale;
  options.mute = !settings.sound.value_or(true);
  options.pegSymbols = settings.pegSymbols.value_or(false);
  options.captions = settings.captions.value_or(false);
  // The game's first start only; the developer's cards are no start of the game.
  options.firstStartHint = !testCard && !pointerTest && !replay && settings.hint.value_or(true);
  options.keyboardPlay = settings.keyboardPlay.value_or(false);
  options.pause = settings.pause.value_or(zwirbelix::PausePolicy::minimised);
  std::string picturesComplaint;
  options.screenshotFolder = zwirbelix::screenshotFolder(userData, &picturesComplaint);
  if (!picturesComplaint.empty()) std::fprintf(stderr, "zwirbelix: %s\n", picturesComplaint.c_str());
  // No pictures folder: the screenshots lie with the game's files.
  if (options.screenshotFolder.empty()) options.screenshotFolder = dataFolder;
  options.makeScreenshotFolder = !options.screenshotFolder.empty();

  try {
    zwirbelix::SdlHost host(options);
    zwirbelix::Machine machine(host);
    machine.logClips = false;
    machine.dataFolder = dataFolder;
    if (daily) {
      machine.gameOptions.dailyDate =
          std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    }
    // A replay of a day's game plays that day's code, whatever the date is now.
    if (replay && replay->daily) machine.gameOptions.dailyDate = replay->daily;
    RecordingOnExit recording{recordPath, {}};
    if (!recordPath.empty() && !testCard && !pointerTest) recording.recorder.emplace(machine, ZW_VERSION);
    if (!testCard && !pointerTest) return zwirbelix::runProgram(machine);
    try {
      if (pointerTest) {
        runPointerTestCard(machine);
      } else if (testCard) {
        runTestCard(machine);
      }
    } catch (const zwirbelix::ProgramExit& exit) {
      return exit.status;
    }
  } catch (const zwirbelix::ProgramExit& exit) {
    return exit.status;
  } catch (const std::bad_alloc&) {
    // One clear line and status 1 rather than an abort.
    std::fputs("zwirbelix: out of memory\n", stderr);
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zwirbelix: %s\n", error.what());
    return 1;
  } catch (...) {
    std::fputs("zwirbelix: stopped by an unexpected error\n", stderr);
    return 1;
  }
  return 0;
}
