#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "host/shell/play_targets.h"
#include "host/web/web_audio.h"
#include "platform/machine.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;
// A stretch of drawing without a wait still lets the page take its turn
// about once a frame, so input, sound and the picture keep flowing.
constexpr double kYieldEveryMs = 16;
// An idle without a deadline: only the page's input (a key, the pointer, a
// finger, the tab shown or hidden, a pause's end) ends it.
constexpr double kNoDeadlineMs = std::numeric_limits<double>::infinity();
// How long a save waits for the score table's lock that another tab holds;
// past it the save goes on without the lock rather than freeze the page.
constexpr int kSharedLockWaitSeconds = 5;

// clang-format off
EM_JS(double, zwLocalTimeOfDayMicros, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1e6 + d.getMilliseconds() * 1e3;
});
EM_JS(int, zwLocalDate, (), {
  const d = new Date();
  return d.getFullYear() * 10000 + (d.getMonth() + 1) * 100 + d.getDate();
});
EM_JS(int, zwTakeKey, (), { return Zw.takeKey(); });
EM_JS(int, zwTakeButtons, (), { return Zw.takeButtons(); });
// Fills out: moved (0/1), x, y (canvas pixels, while not locked), locked (0/1),
// dx, dy (locked motion in canvas pixels since the last call), over (0/1: the
// pointer is over the canvas), crossed (0/1: it crossed the canvas's edge).
EM_JS(void, zwTakePointer, (double* out), {
  const p = Zw.takePointer();
  HEAPF64.set([p.moved ? 1 : 0, p.x, p.y, p.locked ? 1 : 0, p.dx, p.dy, p.over ? 1 : 0, p.crossed ? 1 : 0], out >> 3);
});
EM_JS(void, zwConfinePointer, (int confined), { Zw.confinePointer(!!confined); });
EM_JS(void, zwPresent, (const std::uint32_t* rgba), { Zw.present(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4)); });
EM_JS(void, zwDrawArrow, (int visible, int x, int y, std::uint32_t outline, std::uint32_t fill), {
  Zw.drawArrow(!!visible, x, y, outline >>> 0, fill >>> 0);
});
// Until ms have passed (none: Infinity) or the page's next input.
EM_ASYNC_JS(void, zwIdle, (double ms), { await Zw.idle(ms); });
EM_JS(int, zwPaused, (), { return Zw.paused() ? 1 : 0; });
// The stored score table's lock across tabs, and the copy brought up to date
// (web/storage.js); the game waits meanwhile, up to waitMs for the lock.
// 1: the lock was not had in that time and the update goes on without it.
EM_ASYNC_JS(int, zwBeginSharedUpdate, (double waitMs), { return (await Zw.beginSharedUpdate(FS, waitMs)) ? 1 : 0; });
EM_ASYNC_JS(void, zwEndSharedUpdate, (), { await Zw.endSharedUpdate(); });
// The words of the clip now sounding, shown on the page for forMs.
EM_JS(void, zwCaption, (const char* german, const char* english, double forMs), {
  Zw.caption(UTF8ToString(german), UTF8ToString(english), forMs);
});
// A line for the player in the page's notice area and on the console (UTF-8).
// The replay's last event has been fed: the page may say so.
EM_JS(void, zwReplayDone, (), { Zw.replayDone(); });
EM_JS(void, zwTold, (const char* line, int length), { Zw.told(UTF8ToString(line, length)); });
// What the player can do now (platform/play_view.h), for the page's touch strip,
// and the controls a tap on the picture can take (host/shell/play_targets.h).
EM_JS(void, zwPlayChanged, (const char* screen, int row, int carried, int rowFull, int rowColours, int symbols,
                            int letterUnder, const char* targets), {
  Zw.playView({ screen: UTF8ToString(screen), row, carried, rowFull: !!rowFull,
    rowColours: [...String(rowColours).padStart(4, '0')].map(Number), symbols: !!symbols, letterUnder,
    targets: UTF8ToString(targets) });
});
// Keyboard play (host/shell/key_play.h), which the page's F6 turns on and off;
// while it is on, the page keeps the keys for it: each as the kind of key it
// is to keyboard play (PlayKey), its value, down, repeat, Shift, Ctrl/Alt/Logo,
// and the game's key code for a key it leaves (-1: none). 0 when none waits.
EM_JS(int, zwKeyboardPlayOn, (), { return Zw.keyboardPlay() ? 1 : 0; });
EM_JS(int, zwTakePlayKey, (int* out), {
  const k = Zw.takePlayKey();
  if (!k) return 0;
  HEAP32.set(k, out >> 2);
  return 1;
});
EM_JS(void, zwTogglePause, (), { Zw.togglePause(); });
// clang-format on

// A palette value as the canvas's bytes red, green, blue, alpha (little-endian word).
std::uint32_t rgbaOf(PaletteValue v) {
  const Rgb8 c = rgb8Of(v);
  return 0xFF000000u | std::uint32_t{c.blue} << 16 | std::uint32_t{c.green} << 8 | c.red;
}

}  // namespace

WebHost::WebHost(const WebOptions& options) : rgba_(static_cast<std::size_t>(kCanvasW * kCanvasH)) {
  startMs_ = emscripten_get_now();
  lastYieldMs_ = startMs_;
  if (options.replay != nullptr) {
    replay_ = options.replay;
    feed_.emplace(*replay_);
    timeOfDayAtStart_ = replay_->timeOfDayAtStartMicros;
    dateAtStart_ = replay_->dateAtStart;
  } else if (options.timeOfDayMicros >= 0) {
    timeOfDayAtStart_ = options.timeOfDayMicros;
    dateAtStart_ = options.date;
  } else {
    timeOfDayAtStart_ = static_cast<std::int64_t>(zwLocalTimeOfDayMicros());
    const int date = zwLocalDate();
    dateAtStart_ = std::chrono::year{date / 10000} / (date / 100 % 100) / (date % 100);
  }
  audio_ = std::make_unique<WebAudio>();
}

WebHost::~WebHost() = default;

std::uint64_t WebHost::hostMicros() const {
  return static_cast<std::uint64_t>((emscripten_get_now() - startMs_) * 1000.0);
}

std::uint64_t WebHost::liveMicros() const { return clock_.micros(hostMicros()); }

std::uint64_t WebHost::nowMicros() { return steppedTime_.micros(); }

void WebHost::holdWhilePaused() {
  clock_.hold(hostMicros());
  // The page ends the wait when the pause ends (or on any input, which
  // looks again); nothing wakes the tab meanwhile.
  while (zwPaused() != 0) zwIdle(kNoDeadlineMs);
  clock_.release(hostMicros());
  lastYieldMs_ = emscripten_get_now();
}

pc::AudioSink* WebHost::audioSink() { return audio_.get(); }

void WebHost::pumpEvents(Machine& machine) {
  const double nowMs = emscripten_get_now();
  if (nowMs - lastYieldMs_ >= kYieldEveryMs) {
    emscripten_sleep(0);
    lastYieldMs_ = emscripten_get_now();
  }
  if (zwPaused() != 0) holdWhilePaused();
  if (feed_) {
    dropPageInput();
    feed_->feedDue(machine, steppedTime_.micros());
    if (feed_->done() && !toldReplayDone_) {
      toldReplayDone_ = true;
      zwReplayDone();
    }
    return;
  }
  // The player's input itself is taken when the game waits (idleUntil).
  if (const std::optional<bool> hold = pointer_.holdToAsk(machine.pc.mouse)) zwConfinePointer(*hold);
  tellPlay(machine);
}

bool WebHost::takePageInput(Machine& machine) {
  const pc::MouseDriver& driver = machine.pc.mouse;
  const std::uint64_t presses = machine.keyboard.presses, readings = driver.readingChanges();
  const std::size_t steps = moves_.stepsMade();
  for (int key = zwTakeKey(); key >= 0; key = zwTakeKey()) pressGameKey(machine, key);
  followPointer(machine);
  for (int buttons = zwTakeButtons(); buttons >= 0; buttons = zwTakeButtons()) machine.pc.mouse.setButtons(buttons);
  takePlayKeys(machine);
  moves_.step(machine.play, machine.pc.mouse);
  keyPlay_.afterEvents(machine.play, machine.pc.mouse);
  return machine.keyboard.presses != presses || driver.readingChanges() != readings || moves_.stepsMade() != steps;
}

void WebHost::pressGameKey(Machine& machine, int key) {
  if (key < 256) {
    machine.keyboard.press(std::string(1, static_cast<char>(key)));
  } else {
    machine.keyboard.press(std::string{'\0', static_cast<char>(key - 256)});
  }
}

void WebHost::takePlayKeys(Machine& machine) {
  if (const bool on = zwKeyboardPlayOn() != 0; on != keyPlay_.on()) keyPlay_.setOn(on);
  pc::MouseDriver& driver = machine.pc.mouse;
  keyPlay_.beforeEvents(driver, hostMicros());
  for (std::array<int, 7> k{}; zwTakePlayKey(k.data()) != 0;) {
    const PlayKeyPress press{.key = static_cast<PlayKey>(k[0]),
                             .value = k[1],
                             .down = k[2] != 0,
                             .repeat = k[3] != 0,
                             .shift = k[4] != 0,
                             .ctrlAltOrLogo = k[5] != 0};
    if (!press.down) {
      keyPlay_.onKey(press, driver);  // a pointer key's button let go
    } else if (keyPlay_.pauses(press, machine.play)) {
      zwTogglePause();
    } else if (!keyPlay_.onKey(press, machine.play, driver) && k[6] >= 0) {
      pressGameKey(machine, k[6]);
    }
  }
}

bool WebHost::directMove(Machine& machine, const DirectMove& move) { return moves_.add(move, machine.play); }

std::uint64_t WebHost::nextInputMicros(Machine& machine) {
  // Unlike the desktop's the page stays when the replay is over: its last board is the point of the link.
  if (feed_) return feed_->done() ? kNeverMicros : feed_->nextMicros();
  return moves_.due(machine.play) || keyPlay_.moveDue(machine.play) ? nowMicros() : kNeverMicros;
}

void WebHost::tellPlay(const Machine& machine) {
  const PlayView& view = machine.play;
  int rowColours = 0;
  for (int k = 1; k <= 4; ++k) rowColours = rowColours * 10 + view.rowColours(k);
  const Told now{view.screen, view.row, view.carriedColumn, view.letterUnder, view.rowFull, machine.display.pegSymbols,
                 rowColours};
  if (toldPlay_ == now) return;
  toldPlay_ = now;
  const std::string targets = playTargetsText(view);
  const char* screen = now.screen == PlayScreen::board       ? "board"
                       : now.screen == PlayScreen::carrying  ? "carrying"
                       : now.screen == PlayScreen::nameEntry ? "nameEntry"
                                                             : "other";
  zwPlayChanged(screen, now.row, now.carried, now.rowFull ? 1 : 0, now.rowColours, now.symbols ? 1 : 0, now.letterUnder,
                targets.c_str());
}

void WebHost::dropPageInput() {
  // The player's input is left out of a replay; only its pace is the player's, as on the desktop.
  for (int key = zwTakeKey(); key >= 0; key = zwTakeKey()) {
    int pace = clock_.pace();
    if (key == ']' || key == '+' || key == '=') pace = fasterReplayPace(pace);
    if (key == '[' || key == '-') pace = slowerReplayPace(pace);
    if (pace == clock_.pace()) continue;
    clock_.setPace(hostMicros(), pace);
    showTold("Replay " + replayPaceText(pace));
  }
  while (zwTakeButtons() >= 0) {
  }
  for (std::array<int, 7> k{}; zwTakePlayKey(k.data()) != 0;) {
  }
  std::array<double, 8> p{};
  zwTakePointer(p.data());
}

void WebHost::followPointer(Machine& machine) {
  pc::MouseDriver& driver = machine.pc.mouse;
  if (const std::optional<bool> hold = pointer_.holdToAsk(driver)) zwConfinePointer(*hold);
  std::array<double, 8> p{};
  zwTakePointer(p.data());
  pointer_.follow(PageReading{.moved = p[0] != 0,
                              .x = p[1],
                              .y = p[2],
                              .locked = p[3] != 0,
                              .dx = p[4],
                              .dy = p[5],
                              .over = p[6] != 0,
                              .crossed = p[7] != 0},
                  driver);
}

void WebHost::beginSharedFileUpdate() {
  lockWaitedOut_ = zwBeginSharedUpdate(kSharedLockWaitSeconds * 1000.0) != 0;
  lastYieldMs_ = emscripten_get_now();
}

void WebHost::endSharedFileUpdate() {
  zwEndSharedUpdate();
  lastYieldMs_ = emscripten_get_now();
  if (!lockWaitedOut_) return;
  lockWaitedOut_ = false;
  showTold("Another tab kept the high-score table locked for " + std::to_string(kSharedLockWaitSeconds) +
           " s: saved without waiting for it");
}

void WebHost::tell(Machine&, std::string_view line) { showTold(line); }

void WebHost::showTold(std::string_view line) { zwTold(line.data(), static_cast<int>(line.size())); }

void WebHost::clipStarted(Machine&, std::string_view name, std::uint64_t lengthMicros) {
  const std::uint64_t now = nowMicros();
  captions_.clipStarted(name, now, lengthMicros);
  const std::optional<CaptionLines> lines = captions_.at(now);
  if (!lines) return;
  const std::optional<std::uint64_t> until = captions_.nextChangeMicros(now);
  zwCaption(lines->german.c_str(), lines->english.c_str(), until ? static_cast<double>(*until - now) / 1000.0 : 0.0);
}

void WebHost::present(Machine& machine) {
  const Canvas& canvas = machine.canvas;
  const bool frameChanged = canvas.generation() != shownGeneration_;
  if (frameChanged) {
    std::array<std::uint32_t, 16> lut{};
    for (int i = 0; i < 16; ++i) lut[static_cast<std::size_t>(i)] = rgbaOf(canvas.paletteEntry(i));
    const std::uint8_t* src = canvas.pixels();
    for (std::size_t i = 0; i < rgba_.size(); ++i) rgba_[i] = lut[src[i] & 15];
    zwPresent(rgba_.data());
    shownGeneration_ = canvas.generation();
  }
  // The arrow lives on a layer of its own above the canvas, drawn in the
  // colours the palette gives indices 0 (outline) and 15 (fill).
  const pc::MouseDriver& driver = machine.pc.mouse;
  if (!frameChanged && driver.changes() == drawnChanges_) return;
  drawnChanges_ = driver.changes();
  const Drawn now{driver.visible(), driver.x(), driver.y(), rgbaOf(canvas.paletteEntry(0)),
                  rgbaOf(canvas.paletteEntry(15))};
  if (now == drawn_) return;
  drawn_ = now;
  zwDrawArrow(now.visible, now.x, now.y, now.outline, now.fill);
}

void WebHost::idleUntil(Machine& machine, std::uint64_t deadlineMicros) {
  // A game catching up with deadlines already past (the page was busy) does
  // not sleep here, so its drawing still gives the page its turn in pumpEvents.
  bool slept = false;
  for (;;) {
    if (zwPaused() != 0) holdWhilePaused();
    const std::uint64_t live = liveMicros();
    if (deadlineMicros != kNeverMicros && live >= deadlineMicros) {
      steppedTime_.meet(deadlineMicros);
      if (!feed_) takePageInput(machine);
      break;
    }
    if (feed_) {
      dropPageInput();
    } else if (steppedTime_.takeInputAt(live, [&] { return takePageInput(machine); })) {
      break;  // a wake for nothing the game takes (the pointer off the canvas) goes on waiting
    }
    // Whole milliseconds, rounded up as on the desktop: a timer that wakes a
    // fraction early would cost the tab a second pass through ASYNCIFY.
    // The deadline as the page's clock reaches it, sooner or later at a replay's pace.
    double waitMs = kNoDeadlineMs;
    if (deadlineMicros != kNeverMicros) {
      const std::uint64_t host = hostMicros(), deadlineHost = clock_.hostMicros(deadlineMicros);
      waitMs = static_cast<double>((std::max(deadlineHost, host) - host + 999) / 1000);
    }
    zwIdle(waitMs);
    slept = true;
  }
  if (slept) lastYieldMs_ = emscripten_get_now();
}

}  // namespace zwirbelix
