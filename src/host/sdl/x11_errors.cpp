#include "host/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include <atomic>

namespace zwirbelix {

namespace {

std::atomic<XErrorHandler> nextHandler{nullptr};
std::atomic<unsigned long> gameWindow{0};

int onXError(Display* display, XErrorEvent* error) {
  // An event sent to the game's own window, which no longer exists: SDL's
  // wake-up, too late to matter.
  const unsigned long window = gameWindow.load();
  if (error->error_code == BadWindow && error->request_code == X_SendEvent && window != 0 &&
      error->resourceid == window) {
    return 0;
  }
  const XErrorHandler next = nextHandler.load();
  return next ? next(display, error) : 0;
}

}  // namespace

void filterX11Errors() {
  // Loaded for good, so that SDL closing its own handle on it leaves the
  // library, and the handler set in it, in place.
  static void* const x11 = dlopen("libX11.so.6", RTLD_LAZY);
  if (!x11) return;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  const auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
  if (!setHandler) return;
  const XErrorHandler previous = setHandler(&onXError);
  if (previous != &onXError) nextHandler.store(previous);
}

void noteX11Window(unsigned long xWindow) { gameWindow.store(xWindow); }

}  // namespace zwirbelix
