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
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/files.h"

namespace zwirbelix::test {
namespace {

std::string ext(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// A dead key: a keycode in the scan code range, no character, no text.
constexpr SDL_Keycode kDeadCircumflex = SDL_SCANCODE_TO_KEYCODE(SDL_SCANCODE_GRAVE);

struct KeyCase {
  const char* name;
  SDL_Keycode key;     // a key press, or SDLK_UNKNOWN for text only
  Uint16 mod;          // the modifiers held (and Num Lock, Caps Lock)
  const char* text;    // text input that comes with it, or nullptr
  std::string queued;  // what pollKey then returns ("" for nothing)
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

class SdlKeysFixture {
 protected:
  void start() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The window's own keys among the cases: a screenshot lands in the scratch folder.
    scratch.emplace();
    SdlOptions options;
    options.scale = ScaleSetting{ScaleMode::whole, 1};
    options.mute = true;
    host.emplace(options);
    machine.emplace(*host);
  }
  void stop() {
    machine.reset();
    host.reset();
    scratch.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  static void pushKey(SDL_Keycode key, Uint16 mod, bool repeat = false) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.state = SDL_PRESSED;
    down.key.repeat = repeat ? 1 : 0;
    down.key.keysym.sym = key;
    down.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    down.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
  }
  static void pushText(const char* utf8) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strncpy(text.text.text, utf8, sizeof text.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
  }
  std::optional<ScratchDirectory> scratch;
  std::optional<SdlHost> host;
  std::optional<Machine> machine;
};

class SdlKeys : public SdlKeysFixture, public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { stop(); }
};

TEST_P(SdlKeys, ArriveInTheKeyQueueAsThePcReportsThem) {
  const KeyCase& k = GetParam();
  if (k.key != SDLK_UNKNOWN) pushKey(k.key, k.mod);
  if (k.text) pushText(k.text);
  EXPECT_EQ(pollKey(*machine), k.queued);
  EXPECT_EQ(pollKey(*machine), "") << "one press, one key";
}

constexpr Uint16 kNone = KMOD_NONE;

INSTANTIATE_TEST_SUITE_P(
    Host, SdlKeys,
    ::testing::Values(
        // Keys with a code of their own; what text comes with them is not another key.
        KeyCase{"Escape", SDLK_ESCAPE, kNone, nullptr, "\x1b"}, KeyCase{"Enter", SDLK_RETURN, kNone, nullptr, "\r"},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, kNone, nullptr, "\r"},
        KeyCase{"CtrlEnter", SDLK_RETURN, KMOD_LCTRL, nullptr, "\n"},
        KeyCase{"Backspace", SDLK_BACKSPACE, kNone, nullptr, "\b"},
        KeyCase{"CtrlBackspace", SDLK_BACKSPACE, KMOD_LCTRL, nullptr, "\x7f"},
        KeyCase{"Tab", SDLK_TAB, kNone, nullptr, "\t"}, KeyCase{"ShiftTab", SDLK_TAB, KMOD_LSHIFT, nullptr, ext(0x0F)},
        KeyCase{"Up", SDLK_UP, kNone, nullptr, ext(0x48)}, KeyCase{"Down", SDLK_DOWN, kNone, nullptr, ext(0x50)},
        KeyCase{"Left", SDLK_LEFT, kNone, nullptr, ext(0x4B)}, KeyCase{"Right", SDLK_RIGHT, kNone, nullptr, ext(0x4D)},
        KeyCase{"Home", SDLK_HOME, kNone, nullptr, ext(0x47)}, KeyCase{"End", SDLK_END, kNone, nullptr, ext(0x4F)},
        KeyCase{"PageUp", SDLK_PAGEUP, kNone, nullptr, ext(0x49)},
        KeyCase{"PageDown", SDLK_PAGEDOWN, kNone, nullptr, ext(0x51)},
        KeyCase{"Insert", SDLK_INSERT, kNone, nullptr, ext(0x52)},
        KeyCase{"Delete", SDLK_DELETE, kNone, nullptr, ext(0x53)},
        KeyCase{"DeleteWithItsText", SDLK_DELETE, kNone, "\x7f", ext(0x53)},
        KeyCase{"CtrlLeft", SDLK_LEFT, KMOD_LCTRL, nullptr, ext(0x73)},
        KeyCase{"CtrlHome", SDLK_HOME, KMOD_RCTRL, nullptr, ext(0x77)},
        KeyCase{"CtrlRight", SDLK_RIGHT, KMOD_LCTRL, nullptr, ext(0x74)},
        KeyCase{"CtrlEnd", SDLK_END, KMOD_RCTRL, nullptr, ext(0x75)},
        KeyCase{"CtrlPageUp", SDLK_PAGEUP, KMOD_LCTRL, nullptr, ext(0x84)},
        KeyCase{"CtrlPageDown", SDLK_PAGEDOWN, KMOD_RCTRL, nullptr, ext(0x76)},
        KeyCase{"F2", SDLK_F2, kNone, nullptr, ext(0x3C)}, KeyCase{"ShiftF9", SDLK_F9, KMOD_LSHIFT, nullptr, ext(0x5C)},
        KeyCase{"CtrlF10", SDLK_F10, KMOD_RCTRL, nullptr, ext(0x67)},
        KeyCase{"ShiftF1", SDLK_F1, KMOD_RSHIFT, nullptr, ext(0x54)},
        KeyCase{"CtrlF2", SDLK_F2, KMOD_LCTRL, nullptr, ext(0x5F)},
        KeyCase{"AltF10", SDLK_F10, KMOD_LALT, nullptr, ext(0x71)},
        KeyCase{"ShiftF7", SDLK_F7, KMOD_LSHIFT, nullptr, ext(0x5A)},
        KeyCase{"SpaceWithItsText", SDLK_SPACE, kNone, " ", " "},
        // Typing keys: the text decides, with Shift, Caps Lock, AltGr and the layout.
        KeyCase{"LetterWithItsText", SDLK_y, kNone, "y", "y"},
        KeyCase{"CapitalFromText", SDLK_n, KMOD_LSHIFT, "N", "N"},
        KeyCase{"CapsLockFromText", SDLK_a, KMOD_CAPS, "A", "A"},
        KeyCase{"LetterWithoutTextIsItsOwnCharacter", SDLK_q, kNone, nullptr, "q"},
        KeyCase{"UmlautA", 0xE4, kNone, "\xc3\xa4", "\x84"},
        KeyCase{"UmlautCapitalA", 0xE4, KMOD_LSHIFT, "\xc3\x84", "\x8e"},
        KeyCase{"UmlautO", 0xF6, kNone, "\xc3\xb6", "\x94"},
        KeyCase{"UmlautCapitalO", 0xF6, KMOD_RSHIFT, "\xc3\x96", "\x99"},
        KeyCase{"UmlautU", 0xFC, kNone, "\xc3\xbc", "\x81"},
        KeyCase{"UmlautCapitalU", 0xFC, KMOD_LSHIFT, "\xc3\x9c", "\x9a"},
        KeyCase{"SharpS", 0xDF, kNone, "\xc3\x9f", "\xe1"}, KeyCase{"UmlautWithoutText", 0xE4, kNone, nullptr, "\x84"},
        KeyCase{"ShiftThreeParagraph", SDLK_3, KMOD_LSHIFT, "\xc2\xa7", "\x15"},
        KeyCase{"ShiftCircumflexDegree", kDeadCircumflex, KMOD_LSHIFT, "\xc2\xb0", "\xf8"},
        KeyCase{"AltGrQ", SDLK_q, KMOD_RALT, "@", "@"},
        KeyCase{"AltGrAsCtrlAlt", SDLK_7, KMOD_LCTRL | KMOD_RALT, "{", "{"},
        KeyCase{"AltGrEuroHasNoCharacter", SDLK_e, KMOD_RALT, "\xe2\x82\xac", ""},
        KeyCase{"DeadKey", kDeadCircumflex, kNone, nullptr, ""},
        KeyCase{"TextAlone", SDLK_UNKNOWN, kNone, "\xc3\xa4", "\x84"},
        KeyCase{"DeleteCharacterAlone", SDLK_UNKNOWN, kNone, "\x7f", ""},
        // Right Alt is Alt where the layout types the key's own character with it.
        KeyCase{"RightAltY", SDLK_y, KMOD_RALT, "y", ext(0x15)},
        KeyCase{"RightAltShiftY", SDLK_y, KMOD_RALT | KMOD_LSHIFT, "Y", ext(0x15)},
        KeyCase{"RightAltWithoutText", SDLK_q, KMOD_RALT, nullptr, ext(0x10)},
        KeyCase{"RightAltDigit", SDLK_1, KMOD_RALT, "1", ext(0x78)},
        KeyCase{"RightAltF1", SDLK_F1, KMOD_RALT, nullptr, ext(0x68)},
        KeyCase{"ModeSwitchQ", SDLK_q, KMOD_MODE, "@", "@"},
        KeyCase{"ModeSwitchOwnCharacter", SDLK_a, KMOD_MODE, "a", "a"},
        // Ctrl and Alt with a letter or digit.
        KeyCase{"CtrlA", SDLK_a, KMOD_LCTRL, nullptr, "\x01"}, KeyCase{"CtrlZ", SDLK_z, KMOD_RCTRL, nullptr, "\x1a"},
        KeyCase{"CtrlShiftC", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, nullptr, "\x03"},
        KeyCase{"CtrlLetterWithText", SDLK_c, KMOD_LCTRL, "c", "\x03"},
        KeyCase{"CtrlDigitHasNoCode", SDLK_1, KMOD_LCTRL, nullptr, ""},
        KeyCase{"CtrlLeftBracket", SDLK_LEFTBRACKET, KMOD_LCTRL, nullptr, "\x1b"},
        KeyCase{"CtrlBackslash", SDLK_BACKSLASH, KMOD_RCTRL, nullptr, "\x1c"},
        KeyCase{"CtrlRightBracket", SDLK_RIGHTBRACKET, KMOD_LCTRL, nullptr, "\x1d"},
        KeyCase{"CtrlSix", SDLK_6, KMOD_LCTRL, nullptr, "\x1e"},
        KeyCase{"CtrlMinus", SDLK_MINUS, KMOD_RCTRL, nullptr, "\x1f"},
        KeyCase{"AltX", SDLK_x, KMOD_LALT, "x", ext(0x2D)}, KeyCase{"AltQ", SDLK_q, KMOD_LALT, nullptr, ext(0x10)},
        KeyCase{"AltOne", SDLK_1, KMOD_LALT, "1", ext(0x78)}, KeyCase{"AltZero", SDLK_0, KMOD_LALT, nullptr, ext(0x81)},
        // The keypad: digits with Num Lock (Shift turns it round), else cursor keys.
        KeyCase{"KeypadDigit", SDLK_KP_7, KMOD_NUM, "7", "7"},
        KeyCase{"KeypadDigitWithoutText", SDLK_KP_0, KMOD_NUM, nullptr, "0"},
        KeyCase{"KeypadHome", SDLK_KP_7, kNone, nullptr, ext(0x47)},
        KeyCase{"KeypadShiftedHome", SDLK_KP_7, KMOD_NUM | KMOD_LSHIFT, nullptr, ext(0x47)},
        KeyCase{"KeypadShiftedDigit", SDLK_KP_8, KMOD_LSHIFT, "8", "8"},
        KeyCase{"KeypadUp", SDLK_KP_8, kNone, nullptr, ext(0x48)},
        KeyCase{"KeypadPageDown", SDLK_KP_3, kNone, nullptr, ext(0x51)},
        KeyCase{"KeypadIns", SDLK_KP_0, kNone, nullptr, ext(0x52)},
        KeyCase{"KeypadDel", SDLK_KP_PERIOD, kNone, nullptr, ext(0x53)},
        KeyCase{"KeypadDecimalComma", SDLK_KP_PERIOD, KMOD_NUM, ",", ","},
        KeyCase{"KeypadFiveWithoutNumLock", SDLK_KP_5, kNone, nullptr, ""},
        KeyCase{"KeypadPlus", SDLK_KP_PLUS, kNone, "+", "+"},
        KeyCase{"KeypadDivideWithoutText", SDLK_KP_DIVIDE, kNone, nullptr, "/"},
        // Keys that only change state, and the window's own keys.
        KeyCase{"Shift", SDLK_LSHIFT, KMOD_LSHIFT, nullptr, ""}, KeyCase{"Ctrl", SDLK_RCTRL, KMOD_RCTRL, nullptr, ""},
        KeyCase{"Alt", SDLK_LALT, KMOD_LALT, nullptr, ""}, KeyCase{"AltGr", SDLK_RALT, KMOD_RALT, nullptr, ""},
        KeyCase{"CapsLock", SDLK_CAPSLOCK, KMOD_CAPS, nullptr, ""},
        KeyCase{"NumLock", SDLK_NUMLOCKCLEAR, KMOD_NUM, nullptr, ""}, KeyCase{"F9", SDLK_F9, kNone, nullptr, ""},
        KeyCase{"F7", SDLK_F7, kNone, nullptr, ""}, KeyCase{"F10", SDLK_F10, kNone, nullptr, ""},
        KeyCase{"F11", SDLK_F11, kNone, nullptr, ""}, KeyCase{"F12", SDLK_F12, kNone, nullptr, ""},
        KeyCase{"AltEnter", SDLK_RETURN, KMOD_LALT, nullptr, ""}, KeyCase{"F1", SDLK_F1, kNone, nullptr, ""},
        KeyCase{"F8", SDLK_F8, kNone, nullptr, ""}, KeyCase{"ShiftF8", SDLK_F8, KMOD_LSHIFT, nullptr, ext(0x5B)},
        KeyCase{"F6", SDLK_F6, kNone, nullptr, ""}, KeyCase{"ShiftF6", SDLK_F6, KMOD_LSHIFT, nullptr, ext(0x59)}),
    [](const auto& info) { return std::string(info.param.name); });

class SdlKeyPresses : public SdlKeysFixture, public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { stop(); }
};

void pushButton(Uint32 type, Uint8 button) {
  SDL_Event click{};
  click.type = type;
  click.button.button = button;
  click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&click), 1) << SDL_GetError();
}

TEST_F(SdlKeyPresses, WhileTheHelpIsUpKeysAndClicksOnlyCloseItAndTheGameTimeStandsStill) {
  const auto timeStandsStill = [&] {
    const std::uint64_t before = host->nowMicros();
    SDL_Delay(5);
    return host->nowMicros() == before;
  };
  EXPECT_FALSE(timeStandsStill());
  pushKey(SDLK_F1, KMOD_NONE);
  EXPECT_EQ(pollKey(*machine), "");
  EXPECT_TRUE(timeStandsStill());
  // Holding F1, or pressing Shift, leaves it up.
  pushKey(SDLK_F1, KMOD_NONE, true);
  pushKey(SDLK_LSHIFT, KMOD_LSHIFT);
  EXPECT_EQ(pollKey(*machine), "");
  EXPECT_TRUE(timeStandsStill());
  // The key that closes it, its text and its repeats are the help's.
  pushKey(SDLK_a, KMOD_NONE);
  pushText("a");
  pushKey(SDLK_a, KMOD_NONE, true);
  EXPECT_EQ(pollKey(*machine), "");
  EXPECT_FALSE(timeStandsStill());
  pushKey(SDLK_b, KMOD_NONE);
  pushText("b");
  EXPECT_EQ(pollKey(*machine), "b");

  // A click closes it and reaches no button.
  pushKey(SDLK_F1, KMOD_NONE);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  EXPECT_EQ(pollKey(*machine), "");
  EXPECT_EQ(machine->pc.mouse.buttons(), 0);
  EXPECT_FALSE(timeStandsStill());
  pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
  pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  EXPECT_EQ(pollKey(*machine), "");
  EXPECT_EQ(machine->pc.mouse.buttons(), 1);

  // Esc closes it too, and does not give the game up.
  pushKey(SDLK_F1, KMOD_NONE);
  pushKey(SDLK_ESCAPE, KMOD_NONE);
  EXPECT_EQ(pollKey(*machine), "");
  pushKey(SDLK_ESCAPE, KMOD_NONE);
  EXPECT_EQ(pollKey(*machine), "\x1b");
}

TEST_F(SdlKeyPresses, EachPressQueuesOnceWhereverItsTextComes) {
  // A typing key whose text never came, then one whose text did.
  pushKey(SDLK_a, KMOD_NONE);
  pushKey(SDLK_b, KMOD_NONE);
  pushText("b");
  EXPECT_EQ(pollKey(*machine), "a");
  EXPECT_EQ(pollKey(*machine), "b");
  EXPECT_EQ(pollKey(*machine), "");

  // A text that comes a pass after its press is that press, not another.
  pushKey(0xE4, KMOD_LSHIFT);
  EXPECT_EQ(pollKey(*machine), "\x84");
  pushText("\xc3\x84");
  EXPECT_EQ(pollKey(*machine), "");

  // A key held down repeats, each time with its text.
  pushKey(SDLK_y, KMOD_NONE);
  pushText("y");
  pushKey(SDLK_y, KMOD_NONE, true);
  pushText("y");
  pushKey(SDLK_DELETE, KMOD_NONE, true);
  EXPECT_EQ(pollKey(*machine), "y");
  EXPECT_EQ(pollKey(*machine), "y");
  EXPECT_EQ(pollKey(*machine), ext(0x53));
  EXPECT_EQ(pollKey(*machine), "");

  // A dead key, then the letter it makes: one character for the two presses.
  pushKey(kDeadCircumflex, KMOD_NONE);
  pushKey(SDLK_a, KMOD_NONE);
  pushText("\xc3\xa2");
  EXPECT_EQ(pollKey(*machine), "\x83");
  EXPECT_EQ(pollKey(*machine), "");
}

}  // namespace
}  // namespace zwirbelix::test
