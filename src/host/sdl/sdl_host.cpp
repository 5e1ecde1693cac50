#include "host/sdl/sdl_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/machine.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;

// The window texture holds red, green, blue, alpha bytes in that order: the
// layout GL drivers, the software one among them, take without converting.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ABGR8888;

// A frame reaches the texture a band of rows at a time, so no copy of the
// whole frame is kept beside the one the renderer holds.
constexpr int kBandRows = 16;
static_assert(kCanvasH % kBandRows == 0);

// A palette value as a texel of kTextureFormat, its 6-bit components scaled to 8.
std::uint32_t texelOf(PaletteValue v) {
  const auto eight = [](std::uint32_t six) { return (six & 63) * 255 / 63; };
  return 0xFF000000u | eight(v >> 16) << 16 | eight(v >> 8) << 8 | eight(v);
}

}  // namespace

SdlHost::SdlHost(const SdlOptions& options) : fullscreen_(options.fullscreen) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The click that gives the window the focus is the player's first move.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const auto isSet = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  const bool chosenDriver = isSet("SDL_VIDEODRIVER");
#if defined(__linux__)
  if (!chosenDriver && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
    throw std::runtime_error("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot open a display: ") + SDL_GetError());
  }
  // SDL falls back on an invisible screen when it finds none; a player would see nothing.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosenDriver && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    throw std::runtime_error("cannot open a display: no window system found");
  }
  counterFrequency_ = SDL_GetPerformanceFrequency();
  counterAtStart_ = SDL_GetPerformanceCounter();
  {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    timeOfDayAtStart_ = ((local.tm_hour * 60LL + local.tm_min) * 60LL + local.tm_sec) * 1'000'000LL + micros;
    dateAtStart_ = std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
  }

  {
    SDL_Rect usable{0, 0, kCanvasW, kCanvasH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, kCanvasW, kCanvasH};
    // Leave room for the window's decorations.
    const int fits = std::max(1, std::min((usable.w - 16) / kCanvasW, (usable.h - 48) / kCanvasH));
    scale_ = options.scale > 0 ? options.scale : fits;
    // A larger window would open partly off the screen, its title bar out of reach.
    if (scale_ > fits) {
      std::fprintf(stderr, "zwirbelix: --scale %d does not fit the desktop: using --scale %d\n", scale_, fits);
      scale_ = fits;
    }
  }
  // Shown only once it can be drawn into: a renderer may replace the window
  // it is given, which would flash a first window on and off the desktop.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Zwirbelix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kCanvasW * scale_,
                             kCanvasH * scale_, flags);
  if (!window_) {
    const std::string error = SDL_GetError();
    SDL_Quit();
    throw std::runtime_error("cannot open a window: " + error);
  }
  SDL_SetWindowMinimumSize(window_, kCanvasW, kCanvasH);
  // Frames wait for the display's vertical blank, so none is shown torn. The
  // machine presents where a wait begins and otherwise at most every 100 ms
  // of drawing, so the game keeps its pace. A software renderer has no blank
  // to wait for.
  constexpr std::array<Uint32, 3> kRenderers = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                                                SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
  for (const Uint32 rendererFlags : kRenderers) {
    renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
    if (renderer_) break;
  }
  if (!renderer_) {
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error("cannot draw into the window: " + error);
  }
  SDL_RenderSetLogicalSize(renderer_, kCanvasW, kCanvasH);
  texture_ = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, kCanvasW, kCanvasH);
  fitCanvas();
  band_.resize(static_cast<std::size_t>(kCanvasW * kBandRows));
  SDL_ShowWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
  pointer_.emplace(window_);
  SDL_StartTextInput();
  // Muted, the card still plays in time; nobody hears it.
  if (!options.mute) {
    audio_ = SdlAudio::open();
    if (!audio_) std::fputs("zwirbelix: no audio device: playing silent\n", stderr);
  }
}

SdlHost::~SdlHost() {
  audio_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::uint64_t SdlHost::nowMicros() {
  const std::uint64_t ticks = SDL_GetPerformanceCounter() - counterAtStart_;
  return ticks / counterFrequency_ * 1'000'000 + ticks % counterFrequency_ * 1'000'000 / counterFrequency_;
}

void SdlHost::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  mustRedraw_ = true;
}

void SdlHost::fitCanvas() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // Whole scales keep every pixel sharp; a window smaller than the picture
  // (the minimum size is a wish some window managers ignore) shows all of it
  // scaled down, the aspect kept, rather than a part of it.
  const bool whole = ow >= kCanvasW && oh >= kCanvasH;
  SDL_RenderSetIntegerScale(renderer_, whole ? SDL_TRUE : SDL_FALSE);
  if (texture_) SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

SDL_Rect SdlHost::canvasRect() const {
  // Centred as SDL centres it; its viewport query rounds the offset to whole
  // canvas pixels, which would put the pointer a window pixel off.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const int w = static_cast<int>(static_cast<float>(kCanvasW) * sx);
  const int h = static_cast<int>(static_cast<float>(kCanvasH) * sy);
  // Renderer output pixels to window pixels (they differ on high-DPI screens).
  const float fx = ow > 0 ? static_cast<float>(ww) / static_cast<float>(ow) : 1.0f;
  const float fy = oh > 0 ? static_cast<float>(wh) / static_cast<float>(oh) : 1.0f;
  return SDL_Rect{static_cast<int>(static_cast<float>((ow - w) / 2) * fx),
                  static_cast<int>(static_cast<float>((oh - h) / 2) * fy), static_cast<int>(static_cast<float>(w) * fx),
                  static_cast<int>(static_cast<float>(h) * fy)};
}

void SdlHost::pumpEvents(Machine& machine) {
  pointer_->beforeEvents(machine.pc.mouse, canvasRect());
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    pointer_->onEvent(event, machine.pc.mouse);
    switch (event.type) {
      case SDL_QUIT: machine.quitRequested = true; break;
      case SDL_KEYDOWN:
        if (keys_.onKeyDown(event.key.keysym, machine.keyboard) == SdlKeys::Owner::window) onWindowKey(event.key);
        break;
      case SDL_TEXTINPUT: keys_.onText(event.text.text, machine.keyboard); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitCanvas();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          mustRedraw_ = true;
        break;
      default: break;
    }
  }
  keys_.afterEvents(machine.keyboard);
  pointer_->afterEvents(machine.pc.mouse, canvasRect());
}

void SdlHost::onWindowKey(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  if (key.keysym.sym == SDLK_F11 || key.keysym.sym == SDLK_RETURN) toggleFullscreen();
}

void SdlHost::present(Machine& machine) {
  const Canvas& canvas = machine.canvas;
  if (!mustRedraw_ && canvas.generation() == shownGeneration_ && !pointer_->changed(machine.pc.mouse)) return;
  std::array<std::uint32_t, 16> lut{};
  for (int i = 0; i < 16; ++i) lut[static_cast<std::size_t>(i)] = texelOf(canvas.paletteEntry(i));
  const std::uint8_t* src = canvas.pixels();
  pointer_->beginFrame(machine.pc.mouse);
  for (int top = 0; top < kCanvasH; top += kBandRows) {
    for (std::size_t i = 0; i < band_.size(); ++i) band_[i] = lut[src[i] & 15];
    src += band_.size();
    pointer_->draw(band_, top, lut[0], lut[15]);
    const SDL_Rect rows{0, top, kCanvasW, kBandRows};
    SDL_UpdateTexture(texture_, &rows, band_.data(), kCanvasW * 4);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  shownGeneration_ = canvas.generation();
  mustRedraw_ = false;
  if (!presentedOnce_) {
    presentedOnce_ = true;
#if defined(__GLIBC__)
    // A software GL driver compiles its shaders for the first frame and frees
    // the compiler's working memory, which the allocator would keep for good.
    malloc_trim(0);
#endif
  }
}

void SdlHost::idleUntil(Machine&, std::uint64_t deadlineMicros) {
  const std::uint64_t now = nowMicros();
  if (deadlineMicros <= now) return;
  const auto ms = static_cast<int>(std::min<std::uint64_t>((deadlineMicros - now + 999) / 1000, 1000));
  SDL_WaitEventTimeout(nullptr, ms);
}

}  // namespace zwirbelix
