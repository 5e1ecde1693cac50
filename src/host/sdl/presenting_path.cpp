/*
 * Decides whether the window is presented through an accelerated renderer or in software, and sets
 * SDL's hints for the latter. usePresentingPath has the facts gathered from the environment, the
 * render nodes and the X server, and choosePresentingPath judges them from its argument alone. SDL
 * reads these hints when a renderer or window surface is created, so the call has to come before
 * that.
 */
#include "host/sdl/presenting_path.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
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
  // With the error code passed in, a missing /dev/dri gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (!entry.path().filename().string().starts_with("renderD")) continue;
    // Opening for reading and writing also tests the player's permission, not just that the node
    // exists; one that fails leaves the others to be tried.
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
  // SDL needs the caller's version filled in before it will describe the window.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  // RTLD_NOLOAD yields a handle only if the library is already loaded, but still takes a
  // reference, which dlclose gives back.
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
  // An unknown answer does not compare equal to false, so only a definite no leads to software.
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

}  // namespace zwirbelix
