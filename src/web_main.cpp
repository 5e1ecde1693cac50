// The browser program: the page (web/storage.js) puts the score file the
// browser kept into /zw and keeps it again after every save; the game runs there.
#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/start_up.h"
#include "host/shell/help_text.h"
#include "host/shell/replay/recorder.h"
#include "host/shell/replay/replay_format.h"
#include "host/shell/replay/thin_motion.h"
#include "host/web/page_keys.h"
#include "host/web/web_host.h"
#include "pc/mouse_arrow.h"
#include "platform/machine.h"
#include "presentation/colours.h"
#include "replay_verify.h"

namespace {

// clang-format off
EM_JS(void, zwProgramEnded, (int status), { Zw.programEnded(status); });
// The score file's folder, with the table the browser kept, before the game
// starts; where the browser keeps none the game plays on and the page says so.
EM_ASYNC_JS(void, zwLoadScores, (), { await Zw.keepScores(FS); });
// A shared game's replay the page was opened with (web/share.js inflates the
// link's fragment or reads a dropped file): malloc'd text, or 0 for none.
EM_ASYNC_JS(char*, zwTakeReplay, (), {
  const text = await Zw.replayText();
  if (!text) return 0;
  const size = lengthBytesUTF8(text) + 1;
  const at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});
// A game is over and its ending begins: the page offers its link. (A day's
// game's result comes later, on standard output, as on the desktop.)
EM_JS(void, zwGameEnded, (), { Zw.gameEnded(); });
// One line in the page's notice area (UTF-8).
EM_JS(void, zwNotice, (const char* line), { Zw.told(UTF8ToString(line)); });
EM_JS(int, zwUtcDate, (), {
  const d = new Date();
  return d.getUTCFullYear() * 10000 + (d.getUTCMonth() + 1) * 100 + d.getUTCDate();
});
// clang-format on

// The game being played, for tests only: its hidden code, read by the page's
// test hook once the title has ended.
zwirbelix::Game* currentGame = nullptr;
// The host, for tests only: the game's own time, which a pause stands still.
zwirbelix::WebHost* testedHost = nullptr;
// The machine, for tests only: a line told to the player as the game tells one.
zwirbelix::Machine* testedMachine = nullptr;
// The visit's games as they are played, for the page's links.
zwirbelix::Recorder* recorder = nullptr;

// The running host, machine and game, for the page's touch strip.
zwirbelix::WebHost* pageHost = nullptr;
zwirbelix::Machine* pageMachine = nullptr;
zwirbelix::Game* shownGame = nullptr;

// "HH:MM:SS" with optional fractions; -1 when it is not one.
std::int64_t parseTimeOfDay(const std::string& text) {
  int h = 0, m = 0;
  double s = 0;
  if (std::sscanf(text.c_str(), "%d:%d:%lf", &h, &m, &s) != 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s >= 60)
    return -1;
  return static_cast<std::int64_t>((h * 3600.0 + m * 60.0 + s) * 1e6 + 0.5);
}

// How a replay ends on the headless host: its games and the last picture.
struct Ending {
  zwirbelix::ReplayOutcome outcome;
  std::vector<std::uint8_t> pixels;
  std::array<zwirbelix::PaletteValue, 16> palette{};
};

// The files a run left in folder, taken away.
void emptyFolder(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
  }
  closedir(dir);
}

Ending endingOf(const zwirbelix::Replay& replay) {
  // Each run keeps its scores in a folder empty at the start, as a fresh page's is.
  const std::string folder = "/verify";
  mkdir(folder.c_str(), 0700);
  emptyFolder(folder);
  Ending ending;
  ending.outcome =
      zwirbelix::verifyReplay(replay, folder, {}, [&ending](zwirbelix::HeadlessHost&, zwirbelix::Machine& m) {
        const std::uint8_t* p = m.canvas.pixels();
        ending.pixels.assign(p, p + zwirbelix::Canvas::kWidth * zwirbelix::Canvas::kHeight);
        ending.palette = m.canvas.palette();
      });
  emptyFolder(folder);
  return ending;
}

bool sameEnding(const Ending& a, const Ending& b) {
  return a.outcome.status == b.outcome.status && a.outcome.cutShort == b.outcome.cutShort &&
         a.outcome.games == b.outcome.games && a.pixels == b.pixels && a.palette == b.palette;
}

}  // namespace

// The hidden code as four digits (colours 1..7), 0 before there is one.
extern "C" EMSCRIPTEN_KEEPALIVE int zwTestSecretCode() {
  if (currentGame == nullptr) return 0;
  int code = 0;
  for (int k = 1; k <= 4; ++k) code = code * 10 + currentGame->state.secretCode(k);
  return code;
}

// The game's time in microseconds (the held clock the time bar and the
// clips run on, which the game's time meets at every wait), 0 outside a test.
extern "C" EMSCRIPTEN_KEEPALIVE double zwTestGameMicros() {
  return testedHost == nullptr ? 0.0 : static_cast<double>(testedHost->liveMicros());
}

// Tells the player a line (UTF-8) as the game does; nothing outside a test.
extern "C" EMSCRIPTEN_KEEPALIVE void zwTestTell(const char* line) {
  if (testedMachine != nullptr) testedMachine->tell(line);
}

// A direct move from the page by its name (host/shell/direct_moves.h) and
// value: 1 when it was taken, 0 when it means nothing on the screen now.
extern "C" EMSCRIPTEN_KEEPALIVE int zwDirectMove(const char* kind, int value) {
  using zwirbelix::MoveKind;
  static constexpr std::array<std::pair<std::string_view, MoveKind>, 9> kinds{{
      {"pickColour", MoveKind::pickColour},
      {"carryTo", MoveKind::carryTo},
      {"carryBy", MoveKind::carryBy},
      {"drop", MoveKind::drop},
      {"checkRow", MoveKind::checkRow},
      {"giveUp", MoveKind::giveUp},
      {"pickLetter", MoveKind::pickLetter},
      {"deleteLetter", MoveKind::deleteLetter},
      {"finishName", MoveKind::finishName},
  }};
  if (pageHost == nullptr || pageMachine == nullptr) return 0;
  for (const auto& [name, move] : kinds) {
    if (name == kind) return pageHost->directMove(*pageMachine, {.kind = move, .value = value}) ? 1 : 0;
  }
  return 0;
}

// A row's scored squares as the board shows them: colours in the code times
// ten plus pegs in their places; -1 without a board.
extern "C" EMSCRIPTEN_KEEPALIVE int zwRowScore(int row) {
  if (shownGame == nullptr || pageMachine == nullptr || row < 1 || row > 7) return -1;
  const zwirbelix::BoardLayout& layout = shownGame->layout;
  const zwirbelix::Canvas& canvas = pageMachine->canvas;
  int colours = 0, places = 0;
  for (std::size_t k = 1; k <= 4; ++k) {
    // Scoring fills a square from this point; a hollow one keeps it.
    const zwirbelix::FeedbackSpot& colour = layout.colourFeedback(static_cast<std::size_t>(row), k);
    const zwirbelix::FeedbackSpot& place = layout.positionFeedback(static_cast<std::size_t>(row), k);
    if (canvas.getPixel(colour.x, colour.y) == zwirbelix::kLightRed) ++colours;
    if (canvas.getPixel(place.x, place.y) == zwirbelix::kLightGreen) ++places;
  }
  return colours * 10 + places;
}

// Where the tray's button of a colour (1..7) shows its peg, as x * 1000 + y
// in canvas pixels: its middle. -1 while the board does not listen.
extern "C" EMSCRIPTEN_KEEPALIVE int zwTrayPoint(int colour) {
  if (pageMachine == nullptr || colour < 1 || colour > 7) return -1;
  const zwirbelix::PlayView& view = pageMachine->play;
  if (view.screen != zwirbelix::PlayScreen::board && view.screen != zwirbelix::PlayScreen::carrying) return -1;
  const zwirbelix::PlayPoint& p = view.colourButtons(static_cast<std::size_t>(colour));
  return p.x * 1000 + p.y;
}

// The help's paragraphs for the page, one a line: its kind (t title, h
// heading, p text, k the window keys' table, c closing) and its words; the
// keys' lines follow a k line as "key<TAB>what". UTF-8, kept until the next call.
// device: the controls said, as zwirbelix::HelpDevice counts them (0 the mouse).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zwHelpText(int german, int device) {
  static std::string text;
  const auto shown = static_cast<zwirbelix::HelpDevice>(
      device >= 0 && device <= static_cast<int>(zwirbelix::HelpDevice::touch) ? device : 0);
  const zwirbelix::HelpPage page =
      zwirbelix::helpPage(german ? zwirbelix::Language::german : zwirbelix::Language::english, false, shown);
  using Kind = zwirbelix::HelpParagraph::Kind;
  text.clear();
  for (const zwirbelix::HelpParagraph& p : page.paragraphs) {
    const char kind = p.kind == Kind::title     ? 't'
                      : p.kind == Kind::heading ? 'h'
                      : p.kind == Kind::keys    ? 'k'
                      : p.kind == Kind::closing ? 'c'
                                                : 'p';
    text += kind;
    text += p.text;
    text += '\n';
    if (p.kind != Kind::keys) continue;
    for (const zwirbelix::HelpKey& key : page.keys) text += std::string(key.key) + '\t' + std::string(key.what) + '\n';
  }
  return text.c_str();
}

// The game's own data the page draws and reads with, so that the script
// keeps no copy of its own: the pointer's rows (pc/mouse_arrow.h), one a
// line, and the keys' codes (host/web/page_keys.h). Static text.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zwArrowRows() {
  static const std::string text = [] {
    std::string rows;
    for (std::string_view row : zwirbelix::pc::kMouseArrow) (rows += row) += '\n';
    return rows;
  }();
  return text.c_str();
}

// The replay of the visit so far, as a file would hold it; "" while a replay plays.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zwRecordingText() {
  static std::string text;
  text = recorder == nullptr ? std::string() : recorder->text();
  return text.c_str();
}

// The replay of the visit for a link: the pointer's motion thinned
// (host/shell/replay/thin_motion.h) when the headless host plays the thinned one to
// the same games and the same last picture as the whole one; otherwise the
// whole. "" while a replay plays.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zwLinkText() {
  static std::string text;
  if (recorder == nullptr) {
    text.clear();
    return text.c_str();
  }
  const zwirbelix::Replay& whole = recorder->replay();
  const zwirbelix::Replay thin = zwirbelix::thinnedMotion(whole);
  const bool same = thin.events.size() != whole.events.size() && sameEnding(endingOf(whole), endingOf(thin));
  text = zwirbelix::formatReplay(same ? thin : whole);
  return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zwPageKeys() {
  static const std::string text = zwirbelix::pageKeysText();
  return text.c_str();
}

int main(int argc, char** argv) {
  zwirbelix::WebOptions options;
  // Only tests start the clock at a time of their choosing (the page's
  // ?start=HH:MM:SS&date=YYYY-MM-DD), so that they know the hidden code.
  options.date = std::chrono::year{2026} / 12 / 23;
  bool daily = false, dated = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    const std::string value = argv[i + 1];
    if (arg == "--start") {
      options.timeOfDayMicros = parseTimeOfDay(value);
    } else if (arg == "--date") {
      int y = 0, mo = 0, d = 0;
      if (std::sscanf(value.c_str(), "%d-%d-%d", &y, &mo, &d) == 3) {
        options.date = std::chrono::year{y} / mo / d;
        dated = true;
      }
    } else if (arg == "--daily") {
      daily = value == "1";
    }
  }
  zwLoadScores();
  std::optional<zwirbelix::Replay> replay;
  if (char* text = zwTakeReplay()) {
    std::string why;
    replay = zwirbelix::parseReplay(text, why);
    std::free(text);
    // A damaged file or link is said in one line; the page plays its own game instead.
    if (!replay) zwNotice(("The shared game cannot be played: " + why).c_str());
  }
  options.replay = replay ? &*replay : nullptr;
  zwirbelix::WebHost host(options);
  zwirbelix::Machine machine(host);
  // The page keeps the score file there (zwirbelix.js); a replay's game
  // keeps its own apart, so the player's table is never touched.
  machine.dataFolder = "/zw";
  if (replay) {
    mkdir("/replay", 0700);
    machine.dataFolder = "/replay";
    machine.gameOptions.dailyDate = replay->daily;
  } else if (daily) {
    // The day's code is the UTC date's, as on the desktop; tests set the day with the date.
    const int utc = zwUtcDate();
    machine.gameOptions.dailyDate =
        dated ? options.date : std::chrono::year{utc / 10000} / (utc / 100 % 100) / (utc % 100);
  }
  std::optional<zwirbelix::Recorder> recording;
  if (!replay) recording.emplace(machine, ZW_VERSION);
  recorder = recording ? &*recording : nullptr;
  zwirbelix::RunWatch watch;
  pageHost = &host;
  pageMachine = &machine;
  const bool testing = options.timeOfDayMicros >= 0;
  watch.gameEnding = [](const zwirbelix::Game&) { zwGameEnded(); };
  watch.gameCreated = [testing](zwirbelix::Game& game) {
    shownGame = &game;
    if (testing) currentGame = &game;
  };
  if (testing) {
    testedHost = &host;
    testedMachine = &machine;
  }
  const int status = zwirbelix::runProgram(machine, watch);
  recorder = nullptr;
  currentGame = nullptr;
  shownGame = nullptr;
  pageHost = nullptr;
  pageMachine = nullptr;
  testedHost = nullptr;
  testedMachine = nullptr;
  zwProgramEnded(status);
  return status;
}
