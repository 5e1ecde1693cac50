// The desktop host's pause, keyboard play and F10 through its event pump, on
// SDL's window-less video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "host/sdl/sdl_host.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

// Tests queue made-up SDL events, let the host take them in through pumpEvents or pollKey, and
// then check what reached the machine: keys, pointer, buttons, the quit request, the clock or the
// window's size. The fixture gives each test a fresh host and machine, so pause, keyboard play and
// scale start anew. Events must be queued before the pump that should handle them, since one pump
// may take several in order.
constexpr auto kPausedFor = std::chrono::milliseconds(500);

void pushKey(SDL_Keycode key, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  // SDL_PushEvent gives 1 when queued, 0 when filtered out and a negative number on failure. A
  // failed ASSERT leaves only this helper; the test itself runs on.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void pushText(const char* utf8) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // The event starts zeroed and the copy stops one byte short of the array, so the text stays
  // terminated even when it is cut.
  std::strncpy(text.text.text, utf8, sizeof text.text.text - 1);
  ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
}

class SdlWindowKeys : public ::testing::Test {
 protected:
  void SetUp() override { start(ScaleSetting{ScaleMode::whole, 1}); }
  void start(std::optional<ScaleSetting> scale) {
    // The machine is built on the host, so it goes first. Resetting both also lets a test call
    // start() again with another scale.
    machine.reset();
    host.reset();
    // SDL reads this when its video starts, so it must be set before the host is made.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlOptions options;
    options.scale = scale;
    options.mute = true;
    host.emplace(options);
    machine.emplace(*host);
    host->pumpEvents(*machine);  // the window's first events
  }
  void TearDown() override {
    machine.reset();
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  // The host's one window.
  static SDL_Window* window() {
    // Window ids count up from 1, and a host started later in the same process may get a higher
    // one, hence the search.
    for (Uint32 id = 1; id < 1000; ++id) {
      if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
  }
  SDL_Point windowSize() {
    SDL_Point size{};
    SDL_GetWindowSize(window(), &size.x, &size.y);
    return size;
  }
  void pressF10() {
    pushKey(SDLK_F10);
    host->pumpEvents(*machine);
    host->pumpEvents(*machine);  // the size it took
  }
  void gameReadsThePointer() {
    pc::Registers regs{3, 0, 0, 0};
    machine->pc.interrupts.raise(pc::MouseDriver::kInterrupt, regs);
  }

  ScratchDirectory scratch;
  std::optional<SdlHost> host;
  // Declared after the host, so it is destroyed before it.
  std::optional<Machine> machine;
};

TEST_F(SdlWindowKeys, PauseHoldsTheGamesTimeUntilAKeyWhichTheGameNeverSees) {
  pushKey(SDLK_PAUSE);
  const auto realStart = std::chrono::steady_clock::now();
  const std::uint64_t gameStart = host->nowMicros();
  // The pump blocks this thread during the pause, so the key has to come from another.
  std::thread player([] {
    std::this_thread::sleep_for(kPausedFor);
    pushKey(SDLK_x);
    pushText("x");
  });
  host->pumpEvents(*machine);  // waits in the pause until the key
  // The pump may return on the key alone; joining makes sure the text "x" is queued too before the
  // check that nothing reaches the game.
  player.join();
  const auto realMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - realStart).count();
  const auto gameMicros = static_cast<std::int64_t>(host->nowMicros() - gameStart);
  // With game time held, the difference is near the 500 ms slept; with it running, near 0. The 300
  // ms bound leaves room for time outside the pause.
  EXPECT_GE(realMicros - gameMicros, 300'000) << "the game's time ran on through the pause";
  EXPECT_EQ(pollKey(*machine), "") << "the key that ended the pause reached the game";
  pushKey(SDLK_y);
  pushText("y");
  EXPECT_EQ(pollKey(*machine), "y");
}

TEST_F(SdlWindowKeys, F6TurnsKeyboardPlayOnAndOffWhileTheGameReadsThePointer) {
  machine->pc.mouse.moveTo(100, 100);
  gameReadsThePointer();
  pushKey(SDLK_RIGHT);
  // The length is given because the string begins with a zero byte, where the plain constructor
  // would stop.
  EXPECT_EQ(pollKey(*machine), std::string("\0\x4D", 2)) << "off: the arrow is the game's";
  EXPECT_EQ(machine->pc.mouse.x(), 100);

  pushKey(SDLK_F6);
  EXPECT_EQ(pollKey(*machine), "") << "F6 reached the game";
  gameReadsThePointer();
  pushKey(SDLK_RIGHT);
  pushKey(SDLK_SPACE);
  pushText(" ");
  EXPECT_EQ(pollKey(*machine), "");
  // One arrow press moved the pointer from 100 to 104.
  EXPECT_EQ(machine->pc.mouse.x(), 104);
  EXPECT_EQ(machine->pc.mouse.buttons(), pc::MouseDriver::kLeftButton);
  // Space is let go before keyboard play ends, so the button check below starts from a released
  // button.
  pushKey(SDLK_SPACE, false);
  pushKey(SDLK_F6);
  gameReadsThePointer();
  pushKey(SDLK_SPACE);
  pushText(" ");
  EXPECT_EQ(pollKey(*machine), " ") << "off again: Space is the game's";
  EXPECT_EQ(machine->pc.mouse.buttons(), 0);
}

TEST_F(SdlWindowKeys, F10SizesOnlyAnUntouchedWindowAndOnlyOnce) {
  EXPECT_EQ(windowSize().x, 640);
  pressF10();
  const SDL_Point fitted = windowSize();
  EXPECT_GT(fitted.x, 640) << "the first F10 on the window as it opened sizes it for fit";
  EXPECT_EQ(host->scaleMode(), ScaleMode::fit);
  pressF10();
  EXPECT_EQ(host->scaleMode(), ScaleMode::whole);
  EXPECT_EQ(windowSize().x, fitted.x) << "the second keeps it";
  EXPECT_EQ(windowSize().y, fitted.y);

  // A window the player sized keeps its size from the first F10 on.
  start(std::nullopt);
  SDL_SetWindowSize(window(), 1000, 700);
  host->pumpEvents(*machine);
  // No scale was given to start(), so the test compares with the mode found here instead of naming
  // one.
  const ScaleMode before = host->scaleMode();
  pressF10();
  EXPECT_NE(host->scaleMode(), before);
  EXPECT_EQ(windowSize().x, 1000);
  EXPECT_EQ(windowSize().y, 700);
}

void pushClick(Uint8 button, bool down = true) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(SdlWindowKeys, AClickEndsThePauseAndOnlyTheNextClickIsTheGames) {
  pushKey(SDLK_PAUSE);
  pushClick(SDL_BUTTON_LEFT);
  host->pumpEvents(*machine);  // the pause and its end, queued together
  EXPECT_EQ(machine->pc.mouse.buttons(), 0) << "the click that ended the pause reached the game";
  // The release of the first click comes before the second press, making that press a new click.
  pushClick(SDL_BUTTON_LEFT, false);
  pushClick(SDL_BUTTON_LEFT);
  host->pumpEvents(*machine);
  EXPECT_EQ(machine->pc.mouse.buttons(), pc::MouseDriver::kLeftButton) << "after the pause a click is the game's";
}

TEST_F(SdlWindowKeys, ClosingThePausedWindowEndsTheWait) {
  pushKey(SDLK_PAUSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
  // Nothing else is queued to end the pause, so a host that ignored the quit would hang here.
  host->pumpEvents(*machine);  // returns: the window closed in the pause
  EXPECT_TRUE(machine->quitRequested);
}

}  // namespace
}  // namespace zwirbelix::test
