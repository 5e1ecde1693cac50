#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL_syswm.h>

#include "host/png/canvas_png.h"
#include "host/sdl/pictures_folder.h"
#include "host/sdl/presenting_path.h"
#include "host/sdl/x11_errors.h"
#include "platform/machine.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;

// A frame reaches the texture a band of rows at a time, so no copy of the
// whole frame is kept beside the one the renderer holds.
constexpr int kBandRows = 16;
static_assert(kCanvasH % kBandRows == 0);

// A palette value as a texel of the texture's format, its 6-bit components scaled to 8.
std::uint32_t texelOf(const SDL_PixelFormat& format, PaletteValue v) {
  const auto eight = [](std::uint32_t six) { return static_cast<Uint8>((six & 63) * 255 / 63); };
  return SDL_MapRGB(&format, eight(v), eight(v >> 8), eight(v >> 16));  // red is the low byte
}

// The texture in a format the renderer takes as it is, so that no frame is
// converted on its way: the window's own where the renderer lists it (a
// software renderer then copies rows), else the renderer's first. Only
// formats of four bytes a texel, which the frame is written in.
Uint32 textureFormatFor(SDL_Renderer* renderer, SDL_Window* window) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(window);
  const auto usable = [](Uint32 format) {
    return !SDL_ISPIXELFORMAT_FOURCC(format) && SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32;
  };
  Uint32 first = SDL_PIXELFORMAT_UNKNOWN;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
    const Uint32 format = info.texture_formats[i];
    if (!usable(format)) continue;
    if (format == windowFormat) return format;
    if (first == SDL_PIXELFORMAT_UNKNOWN) first = format;
  }
  return first != SDL_PIXELFORMAT_UNKNOWN ? first : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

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

// With ZW_TRACE_FIRST_FRAME set, the first frame's moment (on the system's
// real-time clock) and the path it took, for tools/numbers.
void traceFirstFrame(SDL_Renderer* renderer) {
  const char* trace = std::getenv("ZW_TRACE_FIRST_FRAME");
  if (!trace || !*trace) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const char* framebuffer = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  std::fprintf(stderr, "zwirbelix: first frame at %lld ns, renderer %s, framebuffer acceleration %s\n",
               static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec, info.name ? info.name : "?",
               framebuffer ? framebuffer : "default");
}

}  // namespace

SdlHost::SdlHost(const SdlOptions& options)
    : sdl_(openDisplay()),
      chosenScale_(options.scale),
      fullscreen_(options.fullscreen),
      soundOn_(!options.mute),
      settingsPath_(options.settingsPath),
      remembered_(options.remembered),
      screenshotFolder_(options.screenshotFolder),
      makeScreenshotFolder_(options.makeScreenshotFolder) {
  counterAtStart_ = SDL_GetPerformanceCounter();
  pause_ = PauseControl(options.pause);
  keyPlay_.setOn(options.keyboardPlay);
  readWallClock(timeOfDayAtStart_, dateAtStart_);
  chooseWindow(options.scale);
  createWindow();
  SDL_ShowCursor(SDL_DISABLE);
  pointer_.emplace(window_.get());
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

void SdlHost::chooseWindow(const std::optional<ScaleSetting>& wanted) {
  SDL_Rect usable{0, 0, kCanvasW, kCanvasH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kCanvasW, kCanvasH};
  // Leave room for the window's decorations.
  const int roomW = std::max(kCanvasW, usable.w - 16);
  const int roomH = std::max(kCanvasH, usable.h - 48);
  const int fits = std::max(1, std::min(roomW / kCanvasW, roomH / kCanvasH));
  const int factor = wanted && wanted->mode == ScaleMode::whole ? wanted->factor : 0;
  // A larger window would open partly off the screen, its title bar out of reach.
  if (factor > fits) {
    std::fprintf(stderr, "zwirbelix: --scale %d does not fit the desktop: using --scale %d\n", factor, fits);
  }
  scale_ = factor > 0 && factor <= fits ? factor : fits;
  chosenFactor_ = factor;
  // The largest 4:3 picture that fits.
  fitWindow_ = roomW * kCanvasH <= roomH * kCanvasW ? SDL_Point{roomW, roomW * kCanvasH / kCanvasW}
                                                    : SDL_Point{roomH * kCanvasW / kCanvasH, roomH};
  // Whole numbers where they make a window of a fair size, fit where the
  // nearest whole number would leave most of the desktop unused.
  if (wanted) {
    windowedDefault_ = wanted->mode;
  } else {
    windowedDefault_ = 4 * scale_ * kCanvasH >= 3 * usable.h ? ScaleMode::whole : ScaleMode::fit;
  }
}

SDL_Point SdlHost::windowSize(ScaleMode mode) const {
  return mode == ScaleMode::fit ? fitWindow_ : SDL_Point{kCanvasW * scale_, kCanvasH * scale_};
}

ScaleMode SdlHost::scaleMode() const {
  if (chosenScale_) return chosenScale_->mode;
  return fullscreen_ ? ScaleMode::fit : windowedDefault_;
}

void SdlHost::createWindow() {
  // Shown only once it can be drawn into: a renderer may replace the window
  // it is given, which would flash a first window on and off the desktop.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const SDL_Point size = windowSize(chosenScale_ ? chosenScale_->mode : windowedDefault_);
  givenSize_ = size;
  window_.reset(SDL_CreateWindow("Zwirbelix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags));
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window_.get(), &wm) && wm.subsystem == SDL_SYSWM_X11) noteX11Window(wm.info.x11.window);
  SDL_SetWindowMinimumSize(window_.get(), kCanvasW, kCanvasH);
  usePresentingPath(window_.get());
  // Frames wait for the display's vertical blank, so none is shown torn. The
  // machine presents where a wait begins and otherwise at most every 100 ms
  // of drawing, so the game keeps its pace. A software renderer has no blank
  // to wait for.
  constexpr std::array<Uint32, 3> kRenderers = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                                                SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
  for (const Uint32 rendererFlags : kRenderers) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, rendererFlags));
    if (renderer_) break;
  }
  if (!renderer_) throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_RenderSetLogicalSize(renderer_.get(), kCanvasW, kCanvasH);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  // What a software renderer drew stays in the window's surface until drawn over.
  keepsFrame_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  rendersToTextures_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
  const Uint32 format = textureFormatFor(renderer_.get(), window_.get());
  texelFormat_.reset(SDL_AllocFormat(format));
  texture_.reset(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STATIC, kCanvasW, kCanvasH));
  // Without it the window would stay black for good.
  if (!texelFormat_ || !texture_) {
    throw std::runtime_error(std::string("cannot make the window's picture: ") + SDL_GetError());
  }
  band_.resize(static_cast<std::size_t>(kCanvasW * kBandRows));
  fitCanvas();
  SDL_ShowWindow(window_.get());
}

std::uint64_t SdlHost::hostMicros() const { return counterMicros(SDL_GetPerformanceCounter() - counterAtStart_); }

std::uint64_t SdlHost::nowMicros() { return clock_.micros(hostMicros()); }

void SdlHost::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_.get(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  fitCanvas();
  mustRedraw_ = true;
}

void SdlHost::toggleScaleMode() {
  const ScaleMode mode = scaleMode() == ScaleMode::fit ? ScaleMode::whole : ScaleMode::fit;
  chosenScale_ = ScaleSetting{mode, mode == ScaleMode::whole ? chosenFactor_ : 0};
  // The first switch of a window as it opened gives it the mode's size; a
  // window the player sized, or one switched before, stays as it is, the
  // picture scaled inside it. Fullscreen keeps the screen.
  if (!fullscreen_ && !windowIsPlayers_) {
    const SDL_Point size = windowSize(mode);
    SDL_SetWindowSize(window_.get(), size.x, size.y);
    SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    givenSize_ = size;
    windowIsPlayers_ = true;
  }
  fitCanvas();
  mustRedraw_ = true;
}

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

void SdlHost::toggleKeyboardPlay() {
  keyPlay_.setOn(!keyPlay_.on());
  notices_.showNotice(
      keyPlay_.on() ? "Keyboard play on: arrows move, Space and Enter are the buttons" : "Keyboard play off",
      hostMicros() + WindowNotices::kNoticeMicros);
}

void SdlHost::remember(SDL_Keycode key) {
  // Only what the key changed: a --mute or --fullscreen of this start stays this start's.
  switch (key) {
    case SDLK_F9: remembered_.sound = soundOn_; break;
    case SDLK_F10: remembered_.scale = chosenScale_; break;
    case SDLK_F6: remembered_.keyboardPlay = keyPlay_.on(); break;
    default: remembered_.fullscreen = fullscreen_; break;
  }
  if (settingsPath_.empty()) return;
  if (const std::string error = saveSettings(settingsPath_, remembered_); !error.empty()) {
    std::fprintf(stderr, "zwirbelix: %s\n", error.c_str());
  }
}

void SdlHost::saveScreenshot(const Canvas& canvas) {
  const std::uint64_t until = hostMicros() + WindowNotices::kNoticeMicros;
  std::string error = makeScreenshotFolder_ ? makeScreenshotFolder(screenshotFolder_) : "";
  if (error.empty()) {
    if (const auto path = writeNumberedCanvasPng(canvas, screenshotFolder_, "zwirbelix")) {
      std::printf("zwirbelix: screenshot %s\n", path->c_str());
      std::fflush(stdout);
      notices_.showNotice("Screenshot saved: " + shownPath(*path), until);
      return;
    }
    error = std::strerror(errno);
  }
  std::fprintf(stderr, "zwirbelix: cannot write a screenshot: %s\n", error.c_str());
  notices_.showNotice("No screenshot: " + error, until);
}

void SdlHost::traceSettings() const {
  if (!isSet("ZW_TRACE_FIRST_FRAME")) return;
  std::fprintf(stderr, "zwirbelix: scale %s, fullscreen %s, sound %s\n",
               scaleMode() == ScaleMode::fit ? "fit" : "whole", fullscreen_ ? "on" : "off", soundOn_ ? "on" : "off");
}

void SdlHost::fitCanvas() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  // Whole scales keep every pixel sharp; a window smaller than the picture
  // (the minimum size is a wish some window managers ignore) shows all of it
  // scaled down, the aspect kept, rather than a part of it.
  const bool large = ow >= kCanvasW && oh >= kCanvasH;
  fitting_ = large && scaleMode() == ScaleMode::fit;
  if (!fitting_) {
    SDL_RenderSetLogicalSize(renderer_.get(), kCanvasW, kCanvasH);
    SDL_RenderSetIntegerScale(renderer_.get(), large ? SDL_TRUE : SDL_FALSE);
    if (texture_) SDL_SetTextureScaleMode(texture_.get(), large ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    prescaled_.reset();
    return;
  }
  SDL_RenderSetLogicalSize(renderer_.get(), 0, 0);
  SDL_RenderSetScale(renderer_.get(), 1, 1);
  SDL_RenderSetViewport(renderer_.get(), nullptr);
  const SDL_Point size = ow * kCanvasH <= oh * kCanvasW ? SDL_Point{ow, ow * kCanvasH / kCanvasW}
                                                        : SDL_Point{oh * kCanvasW / kCanvasH, oh};
  fitRect_ = SDL_Rect{(ow - size.x) / 2, (oh - size.y) / 2, size.x, size.y};
  if (texture_) SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
  // Up by the whole number at or above the fitted size, then smoothly down
  // to it (by less than half): only the screen pixel where two canvas pixels
  // meet mixes them. A fitted size that is a whole multiple needs neither.
  int prescale = (size.x + kCanvasW - 1) / kCanvasW;
  if (maxTextureSize_ > 0) prescale = std::min(prescale, maxTextureSize_ / kCanvasW);
  if (size.x == prescale * kCanvasW || prescale < 2) {
    prescaled_.reset();
    return;
  }
  if (prescaled_ && prescale == prescale_) return;
  prescale_ = prescale;
  // Drawn into by the renderer where it can; else written scaled by us.
  prescaled_.reset(SDL_CreateTexture(renderer_.get(), texelFormat_->format,
                                     rendersToTextures_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                     kCanvasW * prescale, kCanvasH * prescale));
  if (!prescaled_) return;  // then straight to the size, the pixels' edges a little softer
  SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
  if (!rendersToTextures_) prescaledBand_.resize(band_.size() * static_cast<std::size_t>(prescale * prescale));
}

bool SdlHost::letterboxed() const {
  if (fitting_) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
    return fitRect_.w < ow || fitRect_.h < oh;
  }
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_.get(), &sx, &sy);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  return static_cast<float>(kCanvasW) * sx < static_cast<float>(ow) ||
         static_cast<float>(kCanvasH) * sy < static_cast<float>(oh);
}

SDL_Rect SdlHost::canvasRect() const {
  // Centred as SDL centres it; its viewport query rounds the offset to whole
  // canvas pixels, which would put the pointer a window pixel off.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_.get(), &sx, &sy);
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  // Renderer output pixels to window pixels (they differ on high-DPI screens).
  const float fx = ow > 0 ? static_cast<float>(ww) / static_cast<float>(ow) : 1.0f;
  const float fy = oh > 0 ? static_cast<float>(wh) / static_cast<float>(oh) : 1.0f;
  if (fitting_) {
    return SDL_Rect{
        static_cast<int>(static_cast<float>(fitRect_.x) * fx), static_cast<int>(static_cast<float>(fitRect_.y) * fy),
        static_cast<int>(static_cast<float>(fitRect_.w) * fx), static_cast<int>(static_cast<float>(fitRect_.h) * fy)};
  }
  const int w = static_cast<int>(static_cast<float>(kCanvasW) * sx);
  const int h = static_cast<int>(static_cast<float>(kCanvasH) * sy);
  return SDL_Rect{static_cast<int>(static_cast<float>((ow - w) / 2) * fx),
                  static_cast<int>(static_cast<float>((oh - h) / 2) * fy), static_cast<int>(static_cast<float>(w) * fx),
                  static_cast<int>(static_cast<float>(h) * fy)};
}

void SdlHost::pumpEvents(Machine& machine) {
  pointer_->beforeEvents(machine.pc.mouse, canvasRect());
  keyPlay_.beforeEvents(machine.pc.mouse, hostMicros());
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    watchPause(event);
    pointer_->onEvent(event, machine.pc.mouse);
    switch (event.type) {
      case SDL_QUIT: machine.quitRequested = true; break;
      case SDL_KEYDOWN:
        if (keyPlay_.onKey(event.key, machine.pc.mouse)) {
          keys_.takenByWindow(machine.keyboard);
        } else if (keys_.onKeyDown(event.key.keysym, machine.keyboard) == SdlKeys::Owner::window) {
          onWindowKey(event.key, machine);
        }
        break;
      case SDL_KEYUP: keyPlay_.onKey(event.key, machine.pc.mouse); break;
      case SDL_TEXTINPUT: keys_.onText(event.text.text, machine.keyboard); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: mustRedraw_ = true; break;
      case SDL_WINDOWEVENT: onWindowEvent(event.window); break;
      default: break;
    }
    if (pause_.paused() && !machine.quitRequested) holdWhilePaused(machine);
  }
  keys_.afterEvents(machine.keyboard);
  pointer_->afterEvents(machine.pc.mouse, canvasRect());
  if (audio_) audio_->sleepWhenSilent();
}

void SdlHost::onWindowEvent(const SDL_WindowEvent& window) {
  if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    // Not the size F10 or the start gave it: the player's (or the window
    // manager's on the player's behalf), which F10 keeps from now on.
    const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!fullscreen_ && !fullscreen && (window.data1 != givenSize_.x || window.data2 != givenSize_.y)) {
      windowIsPlayers_ = true;
    }
    fitCanvas();
  }
  if (window.event == SDL_WINDOWEVENT_EXPOSED || window.event == SDL_WINDOWEVENT_SIZE_CHANGED) mustRedraw_ = true;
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

void SdlHost::holdWhilePaused(Machine& machine) {
  clock_.hold(hostMicros());
  if (audio_) audio_->hold(true);
  SDL_Event event;
  while (pause_.paused() && !machine.quitRequested) {
    notices_.showBanner(pause_.pausedByKey() ? "Paused: a key or a click goes on" : "Paused");
    present(machine);
    if (!SDL_WaitEvent(&event)) break;  // no events to wait for: better to play on than to hang
    watchPause(event);
    switch (event.type) {
      case SDL_QUIT: machine.quitRequested = true; break;
      // The key or click that ends the pause is not the game's.
      case SDL_KEYDOWN:
        if (!event.key.repeat && pause_.onKeyOrClick()) keys_.takenByWindow(machine.keyboard);
        break;
      case SDL_MOUSEBUTTONDOWN: pause_.onKeyOrClick(); break;
      case SDL_KEYUP: keyPlay_.onKey(event.key, machine.pc.mouse); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET: mustRedraw_ = true; break;
      case SDL_WINDOWEVENT: onWindowEvent(event.window); break;
      default: break;
    }
  }
  notices_.clearBanner();
  if (audio_) audio_->hold(false);
  clock_.release(hostMicros());
  // What the hand did meanwhile does not move a carried peg.
  SDL_GetRelativeMouseState(nullptr, nullptr);
  mustRedraw_ = true;
}

void SdlHost::onWindowKey(const SDL_KeyboardEvent& key, Machine& machine) {
  if (key.repeat) return;
  switch (key.keysym.sym) {
    case SDLK_F6: toggleKeyboardPlay(); break;
    case SDLK_F9: toggleSound(); break;
    case SDLK_F10: toggleScaleMode(); break;
    case SDLK_F11:
    case SDLK_RETURN: toggleFullscreen(); break;
    // At once, between two steps of the game: the picture of this moment.
    case SDLK_F12: saveScreenshot(machine.canvas); return;
    case SDLK_PAUSE: pause_.onPauseKey(); return;
    default: return;
  }
  remember(key.keysym.sym);
}

void SdlHost::present(Machine& machine) {
  const Canvas& canvas = machine.canvas;
  notices_.expire(hostMicros());
  if (!mustRedraw_ && canvas.generation() == shownGeneration_ && !pointer_->changed(machine.pc.mouse) &&
      notices_.changes() == shownNotices_) {
    return;
  }
  std::array<std::uint32_t, 16> lut{};
  for (int i = 0; i < 16; ++i) lut[static_cast<std::size_t>(i)] = texelOf(*texelFormat_, canvas.paletteEntry(i));
  const std::uint8_t* src = canvas.pixels();
  pointer_->beginFrame(machine.pc.mouse);
  const std::uint32_t noticeBox = SDL_MapRGB(texelFormat_.get(), 0, 0, 0);
  const std::uint32_t noticeInk = SDL_MapRGB(texelFormat_.get(), 255, 255, 255);
  // Fit where the renderer cannot draw into a texture: the picture scaled up here.
  const bool scalesHere = fitting_ && prescaled_ && !rendersToTextures_;
  for (int top = 0; top < kCanvasH; top += kBandRows) {
    for (std::size_t i = 0; i < band_.size(); ++i) band_[i] = lut[src[i] & 15];
    src += band_.size();
    pointer_->draw(band_, top, lut[0], lut[15]);
    notices_.draw(band_, top, noticeBox, noticeInk);
    if (scalesHere) {
      const int k = prescale_;
      const auto width = static_cast<std::size_t>(kCanvasW * k);
      for (int y = 0; y < kBandRows * k; ++y) {
        const std::uint32_t* from = band_.data() + static_cast<std::size_t>(y / k) * kCanvasW;
        std::uint32_t* to = prescaledBand_.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; ++x) to[x] = from[x / static_cast<std::size_t>(k)];
      }
      const SDL_Rect rows{0, top * k, kCanvasW * k, kBandRows * k};
      SDL_UpdateTexture(prescaled_.get(), &rows, prescaledBand_.data(), static_cast<int>(width) * 4);
    } else {
      const SDL_Rect rows{0, top, kCanvasW, kBandRows};
      SDL_UpdateTexture(texture_.get(), &rows, band_.data(), kCanvasW * 4);
    }
  }
  // Only the letterbox needs clearing; a GL renderer's back buffer holds
  // nothing from one frame to the next, a software renderer's keeps it.
  if (letterboxed() && (!keepsFrame_ || mustRedraw_)) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
  }
  if (!fitting_) {
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  } else if (!prescaled_) {
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &fitRect_);
  } else {
    if (rendersToTextures_) {
      SDL_SetRenderTarget(renderer_.get(), prescaled_.get());
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer_.get(), nullptr);
    }
    SDL_RenderCopy(renderer_.get(), prescaled_.get(), nullptr, &fitRect_);
  }
  SDL_RenderPresent(renderer_.get());
  shownGeneration_ = canvas.generation();
  shownNotices_ = notices_.changes();
  mustRedraw_ = false;
  if (!presentedOnce_) {
    presentedOnce_ = true;
    traceFirstFrame(renderer_.get());
#if defined(__GLIBC__)
    // A software GL driver compiles its shaders for the first frame and frees
    // the compiler's working memory, which the allocator would keep for good.
    malloc_trim(0);
#endif
  }
}

void SdlHost::idleUntil(Machine&, std::uint64_t deadlineMicros) {
  const std::uint64_t now = nowMicros();
  std::uint64_t waitMicros = deadlineMicros > now ? deadlineMicros - now : 0;
  // A notice's end is a change of the picture too; one whose time is over
  // waits for the next frame, not for us.
  const std::uint64_t host = hostMicros();
  notices_.expire(host);
  if (const auto noticeEnds = notices_.deadlineMicros()) {
    waitMicros = std::min(waitMicros, *noticeEnds > host ? *noticeEnds - host : 0);
  }
  if (waitMicros == 0) return;
  const auto ms = static_cast<int>(std::min<std::uint64_t>((waitMicros + 999) / 1000, 1000));
  SDL_WaitEventTimeout(nullptr, ms);
}

}  // namespace zwirbelix
