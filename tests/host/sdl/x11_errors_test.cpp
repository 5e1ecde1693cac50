// The X error filter drops only the late wake-up to the game's own window,
// which is gone; every other error still reaches the handler that was there
// before it (the X library's default one ends the process).
#include "host/sdl/x11_errors.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

// Last: the X headers' macros (None, Bool) clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace zwirbelix::test {
namespace {

std::vector<unsigned long> forwarded;

int recordError(Display*, XErrorEvent* error) {
  forwarded.push_back(error->resourceid);
  return 0;
}

TEST(SdlX11Errors, DropsOnlyTheLateWakeUpToTheGameWindow) {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
  if (!x11) GTEST_SKIP() << "no X library";
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  const auto setHandler = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler"));
  ASSERT_NE(setHandler, nullptr);
  const XErrorHandler before = setHandler(&recordError);
  filterX11Errors();
  const XErrorHandler filter = setHandler(before);  // and the process's own handler back
  ASSERT_NE(filter, &recordError) << "no handler installed";
  constexpr unsigned long kGame = 0x600002;
  noteX11Window(kGame);

  struct Case {
    const char* what;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned long resourceId;
    bool dropped;
  };
  const Case cases[] = {
      {"a wake-up to the game's window, gone", BadWindow, X_SendEvent, kGame, true},
      {"an event to another window", BadWindow, X_SendEvent, 0x600010, false},
      {"another request on the game's window", BadWindow, X_ChangeProperty, kGame, false},
      {"another error of sending", BadValue, X_SendEvent, kGame, false},
  };
  for (const Case& c : cases) {
    forwarded.clear();
    XErrorEvent error{};
    error.type = 0;
    error.error_code = c.errorCode;
    error.request_code = c.requestCode;
    error.resourceid = c.resourceId;
    filter(nullptr, &error);
    const std::vector<unsigned long> expected = c.dropped ? std::vector<unsigned long>{} : std::vector{c.resourceId};
    EXPECT_EQ(forwarded, expected) << c.what;
  }
  noteX11Window(0);
  dlclose(x11);
}

}  // namespace
}  // namespace zwirbelix::test
