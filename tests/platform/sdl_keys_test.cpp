// The desktop host's keys as the game's key queue sees them, on SDL's
// window-less video driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "host/sdl/sdl_host.h"
#include "platform/clock.h"
#include "platform/machine.h"

namespace zwirbelix {
namespace {

struct KeyCase {
  const char* name;
  SDL_Keycode key;     // a key press, or SDLK_UNKNOWN for text only
  const char* text;    // text input that comes with it, or nullptr
  std::string queued;  // what pollKey then returns ("" for nothing)
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

// Host and machine are optionals so that they can be built in SetUp, after the environment is
// prepared, instead of together with the fixture.
class SdlKeys : public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override {
    // Must come before the host is made, because SDL picks its video driver when video is
    // initialised.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    host.emplace(SdlOptions{.fullscreen = false, .scale = 1, .mute = true});
    machine.emplace(*host);
  }
  void TearDown() override {
    // The machine was built on the host, so it goes first.
    machine.reset();
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  std::optional<SdlHost> host;
  std::optional<Machine> machine;
};

// Puts the events into SDL's own queue and lets pollKey fetch them, so the whole way from SDL to
// the game's queue is covered.
TEST_P(SdlKeys, ArriveInTheKeyQueueAsThePcReportsThem) {
  const KeyCase& k = GetParam();
  if (k.key != SDLK_UNKNOWN) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.keysym.sym = k.key;
    down.key.keysym.scancode = SDL_GetScancodeFromKey(k.key);
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
  }
  // SDL reports a typed letter twice, as a key press and as text, and both are pushed here in that
  // order.
  if (k.text) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event was zeroed and the last byte is left alone, so the text stays terminated.
    std::strncpy(text.text.text, k.text, sizeof text.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
  }
  EXPECT_EQ(pollKey(*machine), k.queued);
  // For a letter that sends both events, this shows that just one of them became a key.
  EXPECT_EQ(pollKey(*machine), "") << "one press, one key";
}

// Letters come from the text event: N arrives as a capital although the key is SDLK_n, and q
// without text gives nothing. Text outside ASCII is dropped. The last argument makes the names
// readable in the test list.
INSTANTIATE_TEST_SUITE_P(Host, SdlKeys,
                         ::testing::Values(KeyCase{"Escape", SDLK_ESCAPE, nullptr, "\x1b"},
                                           KeyCase{"Enter", SDLK_RETURN, nullptr, "\r"},
                                           KeyCase{"Backspace", SDLK_BACKSPACE, nullptr, "\b"},
                                           KeyCase{"Up", SDLK_UP, nullptr, std::string{'\0', 72}},
                                           KeyCase{"Down", SDLK_DOWN, nullptr, std::string{'\0', 80}},
                                           KeyCase{"Left", SDLK_LEFT, nullptr, std::string{'\0', 75}},
                                           KeyCase{"Right", SDLK_RIGHT, nullptr, std::string{'\0', 77}},
                                           KeyCase{"F1", SDLK_F1, nullptr, std::string{'\0', 59}},
                                           KeyCase{"F10", SDLK_F10, nullptr, std::string{'\0', 68}},
                                           KeyCase{"Delete", SDLK_DELETE, nullptr, std::string{'\0', 83}},
                                           KeyCase{"LetterWithItsText", SDLK_y, "y", "y"},
                                           KeyCase{"CapitalFromText", SDLK_n, "N", "N"},
                                           KeyCase{"LetterWithoutText", SDLK_q, nullptr, ""},
                                           KeyCase{"NonAsciiText", SDLK_UNKNOWN, "\xc3\xa4", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zwirbelix
