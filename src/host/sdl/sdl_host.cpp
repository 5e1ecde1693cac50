#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "host/png/canvas_png.h"
#include "host/sdl/x11_errors.h"
#include "platform/machine.h"

namespace zwirbelix {

namespace {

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
      settingsPath_(options.settingsPath),
      remembered_(options.remembered),
      screenshotFolder_(options.screenshotFolder) {
  counterAtStart_ = SDL_GetPerformanceCounter();
  readWallClock(timeOfDayAtStart_, dateAtStart_);
  video_ = std::make_unique<SdlVideo>(options.scale, options.fullscreen);
  SDL_ShowCursor(SDL_DISABLE);
  pointer_.emplace(video_->window());
  SDL_StartTextInput();
  // Muted, the card still plays in time; nobody hears it.
  if (soundOn_) {
    audio_ = SdlAudio::open();
    if (!audio_) std::fputs("zwirbelix: no audio device: playing silent\n", stderr);
  }
  traceSettings();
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

std::uint64_t SdlHost::nowMicros() { return counterMicros(SDL_GetPerformanceCounter() - counterAtStart_); }

void SdlHost::toggleFullscreen() { video_->toggleFullscreen(); }

void SdlHost::toggleScaleMode() { video_->toggleScaleMode(); }

ScaleMode SdlHost::scaleMode() const { return video_->scaleMode(); }

SDL_Rect SdlHost::canvasRect() const { return video_->canvasRect(); }

void SdlHost::toggleSound() {
  soundOn_ = !soundOn_;
  // Off is --mute: the card plays on in time, to nobody.
  if (!soundOn_) {
    audio_.reset();
  } else if (!audio_) {
    audio_ = SdlAudio::open();
    if (!audio_) std::fputs("zwirbelix: no audio device: playing silent\n", stderr);
  }
}

void SdlHost::remember(SDL_Keycode key) {
  // Only what the key changed: a --mute or --fullscreen of this start stays this start's.
  switch (key) {
    case SDLK_F9: remembered_.sound = soundOn_; break;
    case SDLK_F10: remembered_.scale = video_->chosenScale(); break;
    default: remembered_.fullscreen = video_->fullscreen(); break;
  }
  if (settingsPath_.empty()) return;
  if (const std::string error = saveSettings(settingsPath_, remembered_); !error.empty()) {
    std::fprintf(stderr, "zwirbelix: %s\n", error.c_str());
  }
}

void SdlHost::saveScreenshot(const Canvas& canvas) {
  if (const auto path = writeNumberedCanvasPng(canvas, screenshotFolder_, "zwirbelix")) {
    std::printf("zwirbelix: screenshot %s\n", path->c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "zwirbelix: cannot write a screenshot: %s\n", std::strerror(errno));
  }
}

void SdlHost::traceSettings() const {
  if (!isSet("ZW_TRACE_FIRST_FRAME")) return;
  std::fprintf(stderr, "zwirbelix: scale %s, fullscreen %s, sound %s\n",
               scaleMode() == ScaleMode::fit ? "fit" : "whole", video_->fullscreen() ? "on" : "off",
               soundOn_ ? "on" : "off");
}

void SdlHost::pumpEvents(Machine& machine) {
  pointer_->beforeEvents(machine.pc.mouse, canvasRect());
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    pointer_->onEvent(event, machine.pc.mouse);
    switch (event.type) {
      case SDL_QUIT: machine.quitRequested = true; break;
      case SDL_KEYDOWN:
        if (keys_.onKeyDown(event.key.keysym, machine.keyboard) == SdlKeys::Owner::window) {
          onWindowKey(event.key, machine);
        }
        break;
      case SDL_TEXTINPUT: keys_.onText(event.text.text, machine.keyboard); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: video_->mustRedraw(); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) video_->resized();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) video_->mustRedraw();
        break;
      default: break;
    }
  }
  keys_.afterEvents(machine.keyboard);
  pointer_->afterEvents(machine.pc.mouse, canvasRect());
  if (audio_) audio_->sleepWhenSilent(nowMicros());
}

void SdlHost::onWindowKey(const SDL_KeyboardEvent& key, Machine& machine) {
  if (key.repeat) return;
  switch (key.keysym.sym) {
    case SDLK_F9: toggleSound(); break;
    case SDLK_F10: toggleScaleMode(); break;
    case SDLK_F11:
    case SDLK_RETURN: toggleFullscreen(); break;
    // At once, between two steps of the game: the picture of this moment.
    case SDLK_F12: saveScreenshot(machine.canvas); return;
    default: return;
  }
  remember(key.keysym.sym);
}

void SdlHost::present(Machine& machine) { video_->present(machine.canvas, *pointer_, machine.pc.mouse); }

void SdlHost::idleUntil(Machine&, std::uint64_t deadlineMicros) {
  const std::uint64_t now = nowMicros();
  if (deadlineMicros <= now) return;
  // A wait for input alone has no deadline; a second at a time keeps the
  // audio device's falling asleep in step.
  constexpr std::uint64_t kLongestIdleMicros = 1'000'000;
  const std::uint64_t micros = std::min(deadlineMicros - now, kLongestIdleMicros);
  SDL_WaitEventTimeout(nullptr, static_cast<int>((micros + 999) / 1000));
}

}  // namespace zwirbelix
