#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "host/png/canvas_png.h"
#include "host/sdl/pictures_folder.h"
#include "host/sdl/x11_errors.h"
#include "platform/files/file_path.h"
#include "platform/machine.h"

namespace zwirbelix {

namespace {

// A line about a score or a lock is read to its end, so it stays up longer than a key's notice.
constexpr std::uint64_t kToldMicros = 8'000'000;

// Time of day and date at start, as the machine's clock wants them.
void readWallClock(std::int64_t& timeOfDayMicros, std::chrono::year_month_day& date) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
  timeOfDayMicros = ((local.tm_hour * 60LL + local.tm_min) * 60LL + local.tm_sec) * 1'000'000LL + micros;
  date = std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

SdlHost::SdlHost(const SdlOptions& options)
    : sdl_(openDisplay()),
      soundOn_(!options.mute),
      pegSymbols_(options.pegSymbols),
      settingsFile_(options.settingsPath, options.settingsTrouble),
      screenshotFolder_(options.screenshotFolder),
      makeScreenshotFolder_(options.makeScreenshotFolder),
      overlay_(desktopLanguage([](const char* name) { return std::getenv(name); }), options.captions) {
  counterAtStart_ = SDL_GetPerformanceCounter();
  overlay_.setNotices(&notices_);
  pause_ = PauseControl(options.pause);
  keyPlay_.setOn(options.keyboardPlay);
  readWallClock(timeOfDayAtStart_, dateAtStart_);
  if (options.replay) {
    // The game is seeded by the time of day: the recorded one makes the same game.
    replay_ = options.replay;
    feed_.emplace(*replay_);
    timeOfDayAtStart_ = replay_->timeOfDayAtStartMicros;
    dateAtStart_ = replay_->dateAtStart;
    overlay_.setReplaying(true);
    keyPlay_.setOn(false);
  }
  stepped_ = options.recording || options.replay;
  if (const char* slow = std::getenv("ZW_TEST_SLOW_STEPS_MS"))
    slowStepsMicros_ = std::strtoull(slow, nullptr, 10) * 1000;
  video_ = std::make_unique<SdlVideo>(options.scale, options.fullscreen);
  gamepad_.emplace();
  SDL_ShowCursor(SDL_DISABLE);
  pointer_.emplace(video_->window());
  SDL_StartTextInput();
  // Muted, the card still plays in time; nobody hears it.
  if (soundOn_) {
    audio_ = SdlAudio::open();
    if (!audio_) std::fputs("zwirbelix: no audio device: playing silent\n", stderr);
  }
  traceSettings();
  if (options.firstStartHint) {
    overlay_.showHint(nowMicros());
    remember(Settings{.hint = false});  // shown once is enough
  }
}

SdlHost::~SdlHost() = default;

std::unique_ptr<SdlLibrary> SdlHost::openDisplay() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The click that gives the window the focus is the player's first move.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const bool chosenDriver = isSet("SDL_VIDEODRIVER");
#if defined(__linux__)
  if (!chosenDriver && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
    throw std::runtime_error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
#endif
  filterX11Errors();
  auto sdl = SdlLibrary::start(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (!sdl) throw std::runtime_error(std::string("cannot open a display: ") + SDL_GetError());
  // SDL falls back on an invisible screen when it finds none; a player would see nothing.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosenDriver && (driver == "offscreen" || driver == "dummy")) {
    throw std::runtime_error("cannot open a display: no window system found");
  }
  return sdl;
}

std::uint64_t SdlHost::hostMicros() const { return counterMicros(SDL_GetPerformanceCounter() - counterAtStart_); }

std::uint64_t SdlHost::nowMicros() { return stepped_ ? steppedTime_.micros() : liveMicros(); }

void SdlHost::holdTime() {
  // The help and a pause each stand the game's time still; it goes on once neither does.
  const bool held = overlay_.helpShown() || pause_.paused();
  if (held == clock_.held()) return;
  if (held) {
    clock_.hold(hostMicros());
  } else {
    clock_.release(hostMicros());
  }
  if (audio_) audio_->hold(held);
}

void SdlHost::toggleFullscreen() { video_->toggleFullscreen(); }

void SdlHost::toggleScaleMode() { video_->toggleScaleMode(); }

ScaleMode SdlHost::scaleMode() const { return video_->scaleMode(); }

SDL_Rect SdlHost::canvasRect() const { return video_->canvasRect(); }

void SdlHost::toggleSound() {
  soundOn_ = !soundOn_;
  // Off is --mute: the card plays on in time, to nobody.
  if (!soundOn_) {
    audio_.reset();
  } else if (!audio_ && clock_.pace() == HeldClock::kRealPace) {
    audio_ = SdlAudio::open();
    if (!audio_) std::fputs("zwirbelix: no audio device: playing silent\n", stderr);
  }
}

void SdlHost::toggleKeyboardPlay() {
  keyPlay_.setOn(!keyPlay_.on());
  notices_.showNotice(
      keyPlay_.on() ? "Keyboard play on: 1-7 pick, arrows carry, Space drops, Enter checks" : "Keyboard play off",
      hostMicros() + WindowNotices::kNoticeMicros);
}

void SdlHost::remember(WindowAction action) {
  // Only what the key changed: a --mute or --fullscreen of this start stays this start's.
  Settings changed;
  switch (action) {
    case WindowAction::pegSymbols: changed.pegSymbols = pegSymbols_; break;
    case WindowAction::sound: changed.sound = soundOn_; break;
    case WindowAction::scaling: changed.scale = video_->chosenScale(); break;
    case WindowAction::captions: changed.captions = overlay_.captionsOn(); break;
    case WindowAction::keyboardPlay: changed.keyboardPlay = keyPlay_.on(); break;
    case WindowAction::fullscreen: changed.fullscreen = video_->fullscreen(); break;
    default: return;  // nothing the next start keeps
  }
  remember(changed);
}

void SdlHost::remember(const Settings& changed) {
  if (settingsFile_.path().empty()) return;
  // Said once a run, however many keys meet the same trouble.
  if (const std::string complaint = settingsFile_.remember(changed); !complaint.empty()) {
    std::fprintf(stderr, "zwirbelix: %s\n", complaint.c_str());
  }
}

void SdlHost::tell(Machine& machine, std::string_view line) {
  Host::tell(machine, line);
  notices_.showWrappedNotice(line, hostMicros() + kToldMicros);
}

void SdlHost::saveScreenshot(const Canvas& canvas) {
  const std::uint64_t until = hostMicros() + WindowNotices::kNoticeMicros;
  std::string error = makeScreenshotFolder_ ? makeScreenshotFolder(screenshotFolder_) : "";
  if (error.empty()) {
    FileCalls calls;
    FileError failed;
    if (const auto path = writeNumberedCanvasPng(canvas, screenshotFolder_, "zwirbelix", calls, failed)) {
      std::printf("zwirbelix: screenshot %s\n", path->c_str());
      std::fflush(stdout);
      const std::string folder = folderOf(*path);
      notices_.showNotice(
          "Screenshot saved in " + (folder.empty() ? "the working folder" : shownPath(folder)) + ": " + nameOf(*path),
          until);
      return;
    }
    error = failed.reason;
  }
  std::fprintf(stderr, "zwirbelix: cannot write a screenshot: %s\n", error.c_str());
  notices_.showNotice("No screenshot: " + error, until);
}

void SdlHost::traceSettings() const {
  if (!isSet("ZW_TRACE_FIRST_FRAME")) return;
  std::fprintf(stderr, "zwirbelix: scale %s, fullscreen %s, sound %s\n",
               scaleMode() == ScaleMode::fit ? "fit" : "whole", video_->fullscreen() ? "on" : "off",
               soundOn_ ? "on" : "off");
}

void SdlHost::pumpEvents(Machine& machine) {
  // A slow machine, for the tests: the game's steps between its waits take time.
  if (slowStepsMicros_ != 0 && !inIdle_) SDL_Delay(static_cast<Uint32>(slowStepsMicros_ / 1000));
  machine.display.pegSymbols = pegSymbols_;  // from the first pump on, long before the board is drawn
  const bool replaying = feed_.has_value();
  // Recording, the player's input waits for the game's next wait (idleStepped),
  // so each is taken at a moment the game saw.
  if (stepped_ && !replaying && !inIdle_) return;
  if (!replaying) pointer_->beforeEvents(machine.pc.mouse, canvasRect());
  if (!replaying) keyPlay_.beforeEvents(machine.pc.mouse, hostMicros());
  gamepad_->beforeEvents();
  SDL_Event event;
  while (nextEvent(machine, event)) {
    watchPause(event);
    // Paused, the window's keys, the overlay and the pointer rest: only the
    // player's coming back counts.
    if (!holding_) {
      if (const SdlOverlay::Taken taken = overlay_.takeEvent(event); taken != SdlOverlay::Taken::no) {
        if (taken == SdlOverlay::Taken::captionsToggled) remember(WindowAction::captions);
        holdTime();
        continue;
      }
      if (!replaying) pointer_->onEvent(event, machine.pc.mouse);
    }
    switch (event.type) {
      case SDL_QUIT: machine.quitRequested = true; break;
      case SDL_KEYDOWN:
        // The key or click that ends the pause is not the game's.
        if (holding_) {
          if (!event.key.repeat && pause_.onKeyOrClick()) keys_.takenByWindow(machine.keyboard);
        } else if (replaying) {
          onReplayKey(event.key, machine);
        } else if (keyPlay_.pauses(playKeyOf(event.key), machine.play)) {
          pause_.onPauseKey();
          keys_.takenByWindow(machine.keyboard);
        } else if (keyPlay_.onKey(event.key, machine.play, machine.pc.mouse)) {
          keys_.takenByWindow(machine.keyboard);
        } else if (keys_.onKeyDown(event.key.keysym, machine.keyboard) == SdlKeys::Owner::window) {
          onWindowKey(event.key, machine);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (holding_) pause_.onKeyOrClick();
        break;
      case SDL_KEYUP:
        if (!replaying) keyPlay_.onKey(event.key, machine.pc.mouse);
        break;
      case SDL_TEXTINPUT:
        if (!holding_ && !replaying) keys_.onText(event.text.text, machine.keyboard);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION: onPadEvent(event, machine); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: video_->mustRedraw(); break;
      case SDL_WINDOWEVENT: onWindowEvent(event.window); break;
      default: break;
    }
    followPause(machine);
  }
  if (replaying) {
    feedReplay(machine);
  } else {
    keys_.afterEvents(machine.keyboard);
    if (!holding_) {
      keyPlay_.afterEvents(machine.play, machine.pc.mouse);
      gamepad_->play().repeat(machine.play, hostMicros());
      gamepad_->play().afterEvents(machine.play, machine.pc.mouse);
    }
    if (overlay_.helpShown()) {
      SDL_GetRelativeMouseState(nullptr, nullptr);  // the pointer stands still under the help
    } else {
      pointer_->afterEvents(machine.pc.mouse, canvasRect());
    }
  }
  followDevice(machine);
  if (audio_) audio_->sleepWhenSilent(nowMicros());
}

void SdlHost::onPadEvent(const SDL_Event& event, Machine& machine) {
  const bool device = event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED;
  // A replay's pointer is the recording's; paused or under the help, a press only comes back.
  if (!device && (feed_ || holding_ || overlay_.helpShown())) {
    if (!SdlGamepad::isPress(event)) return;
    if (holding_) {
      pause_.onKeyOrClick();
    } else if (overlay_.helpShown()) {
      overlay_.closeHelp();
      holdTime();
    }
    return;
  }
  switch (gamepad_->onEvent(event, machine.play, hostMicros())) {
    case PadRequest::none: break;
    case PadRequest::pause: pause_.onPauseKey(); break;
    case PadRequest::help:
      followDevice(machine);
      overlay_.openHelp();
      holdTime();
      break;
    case PadRequest::askGiveUp:
      notices_.showNotice("Press B again to give up", hostMicros() + PadPlay::kGiveUpMicros);
      break;
  }
}

void SdlHost::followDevice(const Machine& machine) {
  const bool pad = gamepad_->inUse() && !feed_;
  overlay_.setHelpDevice(pad ? HelpDevice::pad : keyPlay_.on() ? HelpDevice::keys : HelpDevice::mouse);
  std::optional<std::pair<int, int>> at;
  if (pad) {
    if (const auto point = gamepad_->play().highlight(machine.play)) at = std::pair{point->x, point->y};
  }
  overlay_.setHighlight(at);
}

bool SdlHost::nextEvent(Machine& machine, SDL_Event& event) {
  if (holding_) {
    notices_.showBanner(pause_.pausedByKey() ? "Paused - press any key or click to go on" : "Paused");
    present(machine);
    if (SDL_WaitEvent(&event)) return true;
    endHold();  // no events to wait for: better to play on than to hang
  }
  return SDL_PollEvent(&event) != 0;
}

void SdlHost::followPause(Machine& machine) {
  const bool hold = pause_.paused() && !machine.quitRequested;
  if (hold == holding_) return;
  if (hold) {
    holding_ = true;
    holdTime();
  } else {
    endHold();
  }
}

void SdlHost::endHold() {
  holding_ = false;
  notices_.clearBanner();
  holdTime();
  // What the hand did meanwhile does not move a carried peg.
  SDL_GetRelativeMouseState(nullptr, nullptr);
  video_->mustRedraw();
}

void SdlHost::onWindowEvent(const SDL_WindowEvent& window) {
  if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED) video_->resized(window.data1, window.data2);
  if (window.event == SDL_WINDOWEVENT_EXPOSED) video_->mustRedraw();
}

void SdlHost::watchPause(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED: pause_.onMinimised(); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: pause_.onRestored(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: pause_.onFocusLost(); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: pause_.onFocusGained(); break;
    default: break;
  }
}

void SdlHost::onWindowKey(const SDL_KeyboardEvent& key, Machine& machine) {
  const std::optional<WindowKey> window = windowKeyOf(key.keysym);
  if (key.repeat || !window) return;
  const WindowAction action = windowKey(*window).action;
  switch (action) {
    // The game redraws its pegs when it next can.
    case WindowAction::pegSymbols: machine.display.pegSymbols = pegSymbols_ = !pegSymbols_; break;
    case WindowAction::keyboardPlay: toggleKeyboardPlay(); break;
    case WindowAction::sound: toggleSound(); break;
    case WindowAction::scaling: toggleScaleMode(); break;
    case WindowAction::fullscreen: toggleFullscreen(); break;
    // At once, between two steps of the game: the picture of this moment.
    case WindowAction::screenshot: saveScreenshot(machine.canvas); return;
    case WindowAction::pause: pause_.onPauseKey(); return;
    default: return;
  }
  remember(action);
}

std::uint64_t SdlHost::nextInputMicros(Machine& machine) {
  if (!feed_) {
    if (keyPlay_.moveDue(machine.play) || gamepad_->play().moveDue(machine.play)) return nowMicros();
    // A held direction's next step, on the host's clock.
    if (const auto repeat = gamepad_->play().nextRepeatMicros()) {
      const std::uint64_t host = hostMicros();
      return nowMicros() + (*repeat > host ? *repeat - host : 0);
    }
    return kNeverMicros;
  }
  if (!feed_->done()) return feed_->nextMicros();
  const std::uint64_t last = replay_->events.empty() ? 0 : replay_->events.back().micros;
  return last + kReplayTailMicros;
}

void SdlHost::feedReplay(Machine& machine) {
  const std::uint64_t now = nowMicros();
  feed_->feedDue(machine, now);
  if (feed_->done() && now >= nextInputMicros(machine)) machine.quitRequested = true;
}

void SdlHost::onReplayKey(const SDL_KeyboardEvent& key, Machine& machine) {
  switch (key.keysym.sym) {
    case SDLK_RIGHTBRACKET:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    case SDLK_EQUALS: setReplayPace(fasterReplayPace(clock_.pace())); return;
    case SDLK_LEFTBRACKET:
    case SDLK_MINUS:
    case SDLK_KP_MINUS: setReplayPace(slowerReplayPace(clock_.pace())); return;
    default: break;
  }
  // Keyboard play would move a pointer the replay moves.
  const std::optional<WindowKey> window = windowKeyOf(key.keysym);
  if (window && windowKey(*window).action != WindowAction::keyboardPlay) onWindowKey(key, machine);
}

void SdlHost::setReplayPace(int quarters) {
  clock_.setPace(hostMicros(), quarters);
  // The card's samples come at the machine's pace; away from 1x nobody could follow them.
  if (clock_.pace() != HeldClock::kRealPace) {
    audio_.reset();
  } else if (soundOn_ && !audio_) {
    audio_ = SdlAudio::open();
  }
  notices_.showNotice("Replay " + replayPaceText(clock_.pace()), hostMicros() + WindowNotices::kNoticeMicros);
}

void SdlHost::present(Machine& machine) {
  notices_.expire(hostMicros());
  video_->present(machine.canvas, *pointer_, machine.pc.mouse, &overlay_, nowMicros());
}

void SdlHost::idleUntil(Machine& machine, std::uint64_t deadlineMicros) {
  if (stepped_) {
    idleStepped(machine, deadlineMicros);
    return;
  }
  // Held, no deadline of the game's comes: only the player ends the hold.
  if (clock_.held()) {
    SDL_WaitEventTimeout(nullptr, 1000);
    return;
  }
  const std::uint64_t waitMicros = sleepMicros(deadlineMicros);
  if (waitMicros == 0) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>((waitMicros + 999) / 1000));
}

std::uint64_t SdlHost::sleepMicros(std::uint64_t deadlineMicros) {
  const std::uint64_t now = liveMicros();
  if (const auto overlay = overlay_.nextChangeMicros(now)) deadlineMicros = std::min(deadlineMicros, *overlay);
  // A wait for input alone has no deadline; a second at a time keeps the
  // audio device's falling asleep in step.
  constexpr std::uint64_t kLongestIdleMicros = 1'000'000;
  // The machine's deadline as the host's clock reaches it: later or sooner at a replay's pace.
  const std::uint64_t host = hostMicros();
  std::uint64_t waitMicros = 0;
  if (deadlineMicros > now) {
    // Enough for a second's wait at the fastest pace; more is cut to a second anyway.
    const std::uint64_t ahead = std::min(deadlineMicros - now, kLongestIdleMicros * 8);
    const std::uint64_t deadlineHost = clock_.hostMicros(now + ahead);
    waitMicros = deadlineHost > host ? std::min(deadlineHost - host, kLongestIdleMicros) : 0;
  }
  // A notice's end is a change of the picture too; one whose time is over
  // waits for the next frame, not for us.
  notices_.expire(host);
  if (const auto noticeEnds = notices_.deadlineMicros()) {
    waitMicros = std::min(waitMicros, *noticeEnds > host ? *noticeEnds - host : 0);
  }
  return waitMicros;
}

void SdlHost::idleStepped(Machine& machine, std::uint64_t deadlineMicros) {
  constexpr int kHeldLookMs = 1000;
  for (;;) {
    // A replay's next event is a moment of its own, whatever the game waits for.
    std::uint64_t until = deadlineMicros;
    if (feed_ && !feed_->done()) until = std::min(until, feed_->nextMicros());
    if (!clock_.held() && liveMicros() >= until) {
      steppedTime_.meet(until);
      if (!feed_) takeInputWaiting(machine);
      return;
    }
    // Held (help, pause), no deadline of the game's comes: only the player ends the hold.
    const int sleepMs =
        clock_.held() ? kHeldLookMs : static_cast<int>((std::max<std::uint64_t>(sleepMicros(until), 1) + 999) / 1000);
    if (SDL_WaitEventTimeout(nullptr, sleepMs) == 0) {
      // A notice or the overlay may have changed; the game, waiting, draws nothing.
      present(machine);
      if (audio_) audio_->sleepWhenSilent(nowMicros());
      continue;
    }
    if (feed_) {
      pumpEvents(machine);  // the pace, the window's keys; the feed's time has not moved
      if (machine.quitRequested) return;
      continue;
    }
    // A wake for the window's own events alone goes on waiting.
    if (steppedTime_.takeInputAt(liveMicros(), [&] { return takeInputWaiting(machine); })) return;
  }
}

bool SdlHost::takeInputWaiting(Machine& machine) {
  const std::uint64_t presses = machine.keyboard.presses, readings = machine.pc.mouse.readingChanges();
  inIdle_ = true;
  pumpEvents(machine);
  inIdle_ = false;
  return machine.keyboard.presses != presses || machine.pc.mouse.readingChanges() != readings || machine.quitRequested;
}

}  // namespace zwirbelix
