#include "host/sdl/video/presenting_path.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace zwirbelix {

namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool renderNodeOpens() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (!entry.path().filename().string().starts_with("renderD")) continue;
    const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    ::close(fd);
    return true;
  }
  return false;
}

// Asks the X server the window is on for DRI2 and DRI3 through the X library
// SDL has loaded already; an X server without either (Xvfb, a remote one)
// leaves GL to a software driver. Unknown off X11.
std::optional<bool> xServerHasDri(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return std::nullopt;
  using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
  std::optional<bool> found;
  if (query) {
    int opcode = 0, event = 0, error = 0;
    found = query(info.info.x11.display, "DRI3", &opcode, &event, &error) != 0 ||
            query(info.info.x11.display, "DRI2", &opcode, &event, &error) != 0;
  }
  dlclose(x11);
  return found;
}

}  // namespace

std::optional<PresentingPath> choosePresentingPath(const PresentingFacts& facts) {
  if (facts.userChoseRenderer) return std::nullopt;
  if (!facts.libglAlwaysSoftware.empty() && facts.libglAlwaysSoftware != "0") return PresentingPath::software;
  for (const std::string_view software : {"llvmpipe", "softpipe", "swr"}) {
    if (facts.galliumDriver == software) return PresentingPath::software;
  }
  if (!facts.renderNodeOpens) return PresentingPath::software;
  if (facts.xServerHasDri == false) return PresentingPath::software;
  return PresentingPath::accelerated;
}

PresentingFacts presentingFacts(SDL_Window* window) {
  PresentingFacts facts;
  facts.userChoseRenderer =
      !environmentValue("SDL_RENDER_DRIVER").empty() || !environmentValue("SDL_FRAMEBUFFER_ACCELERATION").empty();
  if (facts.userChoseRenderer) return facts;
  facts.libglAlwaysSoftware = environmentValue("LIBGL_ALWAYS_SOFTWARE");
  facts.galliumDriver = environmentValue("GALLIUM_DRIVER");
  facts.renderNodeOpens = renderNodeOpens();
  facts.xServerHasDri = xServerHasDri(window);
  return facts;
}

std::optional<PresentingPath> usePresentingPath(SDL_Window* window) {
  const std::optional<PresentingPath> path = choosePresentingPath(presentingFacts(window));
  if (path != PresentingPath::software) return path;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  // The window's own surface, not a GL texture standing in for it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return path;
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

// With ZW_TRACE_FIRST_FRAME set, the first frame's moment (on the system's
// real-time clock) and the path it took, for tools/numbers: the renderer's
// name, "software" for the window's own surface.
void traceFirstFrame(const char* path) {
  const char* trace = std::getenv("ZW_TRACE_FIRST_FRAME");
  if (!trace || !*trace) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const char* framebuffer = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  std::fprintf(stderr, "zwirbelix: first frame at %lld ns, renderer %s, framebuffer acceleration %s\n",
               static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec, path ? path : "?",
               framebuffer ? framebuffer : "default");
}

}  // namespace zwirbelix
