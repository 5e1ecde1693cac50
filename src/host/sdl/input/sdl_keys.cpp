#include "host/sdl/input/sdl_keys.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "host/shell/cp437.h"
#include "platform/machine.h"

namespace zwirbelix {

namespace {

std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// The cursor block's scan codes, and those Ctrl gives where the PC has one.
struct CursorKey {
  SDL_Keycode key;
  int scanCode;
  int withCtrl;
};
constexpr std::array<CursorKey, 10> kCursorKeys = {{
    {SDLK_HOME, 0x47, 0x77},
    {SDLK_UP, 0x48, 0},
    {SDLK_PAGEUP, 0x49, 0x84},
    {SDLK_LEFT, 0x4B, 0x73},
    {SDLK_RIGHT, 0x4D, 0x74},
    {SDLK_END, 0x4F, 0x75},
    {SDLK_DOWN, 0x50, 0},
    {SDLK_PAGEDOWN, 0x51, 0x76},
    {SDLK_INSERT, 0x52, 0},
    {SDLK_DELETE, 0x53, 0},
}};

// The keypad's digit keys: the digit with Num Lock, else the cursor key
// printed beside it (the 5 has none).
struct KeypadKey {
  SDL_Keycode key;
  char digit;
  SDL_Keycode cursor;
};
constexpr std::array<KeypadKey, 11> kKeypadDigits = {{
    {SDLK_KP_0, '0', SDLK_INSERT},
    {SDLK_KP_1, '1', SDLK_END},
    {SDLK_KP_2, '2', SDLK_DOWN},
    {SDLK_KP_3, '3', SDLK_PAGEDOWN},
    {SDLK_KP_4, '4', SDLK_LEFT},
    {SDLK_KP_5, '5', SDLK_UNKNOWN},
    {SDLK_KP_6, '6', SDLK_RIGHT},
    {SDLK_KP_7, '7', SDLK_HOME},
    {SDLK_KP_8, '8', SDLK_UP},
    {SDLK_KP_9, '9', SDLK_PAGEUP},
    {SDLK_KP_PERIOD, '.', SDLK_DELETE},
}};

// Scan codes of the letter keys, 'a' to 'z', as Alt with a letter gives them.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

bool isLetter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }

// The other keys Ctrl gives a control character with, as on the PC.
struct CtrlKey {
  SDL_Keycode key;
  char code;
};
constexpr std::array<CtrlKey, 5> kCtrlPunctuation = {{
    {SDLK_LEFTBRACKET, '\x1b'},
    {SDLK_BACKSLASH, '\x1c'},
    {SDLK_RIGHTBRACKET, '\x1d'},
    {SDLK_6, '\x1e'},
    {SDLK_MINUS, '\x1f'},
}};

// What a press gives: a key to queue at once, a character that waits for the
// press's text, Right Alt with a typing key (its text tells Alt from AltGr),
// or nothing.
struct Press {
  enum class Kind { nothing, key, typing, rightAlt } kind = Kind::nothing;
  std::string key;  // the key, or the typing key's fallback, or the key as Alt gives it
};

Press now(std::string key) { return {Press::Kind::key, std::move(key)}; }

Press typing(SDL_Keycode key) {
  const std::optional<char> c = cp437Of(static_cast<char32_t>(key));
  return {Press::Kind::typing, c ? std::string(1, *c) : std::string()};
}

// A key whose keycode is the character it types.
bool typesItself(SDL_Keycode key) { return key >= SDLK_SPACE && (key & SDLK_SCANCODE_MASK) == 0; }

Press pressOf(const SDL_Keysym& k, bool rightAltIsAlt) {
  const SDL_Keycode key = k.sym;
  const Uint16 mod = k.mod;
  // AltGr types characters. A layout with a mode switch key says so; Right
  // Alt is AltGr only where the layout makes it type (some systems report it
  // as Ctrl and Alt together): Alt, unless the press's text says otherwise.
  const bool altGr = (mod & KMOD_MODE) != 0 || (!rightAltIsAlt && (mod & KMOD_RALT) != 0);
  const bool ctrl = !altGr && (mod & KMOD_CTRL) != 0;
  const bool alt = !altGr && (mod & KMOD_ALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;

  if (key >= SDLK_F1 && key <= SDLK_F10) {
    const int base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return now(extended(base + static_cast<int>(key - SDLK_F1)));
  }
  for (const CursorKey& c : kCursorKeys) {
    if (c.key == key) return now(extended(ctrl && c.withCtrl ? c.withCtrl : c.scanCode));
  }
  for (const KeypadKey& d : kKeypadDigits) {
    if (d.key != key) continue;
    // Shift turns the keypad the other way round, as Num Lock does.
    if (((mod & KMOD_NUM) != 0) != shift) return {Press::Kind::typing, std::string(1, d.digit)};
    if (d.cursor == SDLK_UNKNOWN) return {};
    for (const CursorKey& c : kCursorKeys) {
      if (c.key == d.cursor) return now(extended(c.scanCode));
    }
  }
  switch (key) {
    case SDLK_ESCAPE: return now("\x1b");
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return now(ctrl ? "\n" : "\r");
    case SDLK_BACKSPACE: return now(ctrl ? "\x7f" : "\b");
    case SDLK_TAB: return now(shift ? extended(0x0F) : "\t");
    case SDLK_KP_DIVIDE: return {Press::Kind::typing, "/"};
    case SDLK_KP_MULTIPLY: return {Press::Kind::typing, "*"};
    case SDLK_KP_MINUS: return {Press::Kind::typing, "-"};
    case SDLK_KP_PLUS: return {Press::Kind::typing, "+"};
    default: break;
  }
  if (ctrl) {
    if (isLetter(key)) return now(std::string(1, static_cast<char>(key - SDLK_a + 1)));
    for (const auto& [withCtrl, code] : kCtrlPunctuation) {
      if (withCtrl == key) return now(std::string(1, code));
    }
    return {};  // the PC has no code for Ctrl with the other typing keys
  }
  if (alt) {
    if (isLetter(key)) return now(extended(kLetterScanCodes[static_cast<std::size_t>(key - SDLK_a)]));
    if (key >= SDLK_1 && key <= SDLK_9) return now(extended(0x78 + static_cast<int>(key - SDLK_1)));
    if (key == SDLK_0) return now(extended(0x81));
  }
  // Keycodes below the scan code range are the characters the keys type.
  if (typesItself(key)) return typing(key);
  return {};
}

Press pressOf(const SDL_Keysym& k) {
  const bool rightAlt = (k.mod & KMOD_RALT) != 0 && (k.mod & KMOD_MODE) == 0;
  if (!rightAlt) return pressOf(k, false);
  // Right Alt as Alt; a typing key waits for its text, which is its own
  // character where Right Alt is Alt and another one where it is AltGr.
  Press asAlt = pressOf(k, true);
  if (asAlt.kind == Press::Kind::key && typesItself(k.sym)) asAlt.kind = Press::Kind::rightAlt;
  return asAlt;
}

}  // namespace

SdlKeys::Owner SdlKeys::onKeyDown(const SDL_Keysym& key, Keyboard& keyboard) {
  settleWaiting(keyboard);
  dropText_ = false;
  if (const std::optional<WindowKey> window = windowKeyOf(key);
      window && !isOverlayAction(zwirbelix::windowKey(*window).action)) {
    dropText_ = true;
    return Owner::window;
  }
  if (isModifier(key.sym)) return Owner::game;
  Press press = pressOf(key);
  switch (press.kind) {
    case Press::Kind::nothing: break;
    case Press::Kind::key:
      keyboard.press(std::move(press.key));
      dropText_ = true;
      break;
    case Press::Kind::typing:
    case Press::Kind::rightAlt:
      waiting_ = true;
      fallback_ = std::move(press.key);
      if (press.kind == Press::Kind::rightAlt) altOwn_ = static_cast<char32_t>(key.sym);
      break;
  }
  return Owner::game;
}

void SdlKeys::takenByWindow(Keyboard& keyboard) {
  settleWaiting(keyboard);
  dropText_ = true;
}

void SdlKeys::onText(const char* utf8, Keyboard& keyboard) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  waiting_ = false;
  const std::string_view text(utf8);
  const char32_t own = std::exchange(altOwn_, 0);
  if (own != 0) {
    // Right Alt typed the key's own character (in either case): it is Alt there.
    std::size_t at = 0;
    const char32_t c = nextCodePoint(text, at);
    const bool itself = c == own || (isLetter(static_cast<SDL_Keycode>(own)) && c == own - U'a' + U'A');
    if (at == text.size() && itself) {
      keyboard.press(std::exchange(fallback_, {}));
      return;
    }
  }
  for (std::size_t at = 0; at < text.size();) {
    if (const std::optional<char> c = cp437Of(nextCodePoint(text, at))) keyboard.press(std::string(1, *c));
  }
}

void SdlKeys::afterEvents(Keyboard& keyboard) {
  if (!waiting_) return;
  settleWaiting(keyboard);
  // Its text, should it come late after all, is the same press.
  dropText_ = true;
}

void SdlKeys::settleWaiting(Keyboard& keyboard) {
  if (!waiting_) return;
  waiting_ = false;
  altOwn_ = 0;
  if (!fallback_.empty()) keyboard.press(fallback_);
}

std::optional<WindowKey> windowKeyOf(const SDL_Keysym& key) {
  static constexpr std::array<std::pair<SDL_Keycode, WindowKey>, 9> kKeys = {{
      {SDLK_F1, WindowKey::f1},
      {SDLK_F6, WindowKey::f6},
      {SDLK_F7, WindowKey::f7},
      {SDLK_F8, WindowKey::f8},
      {SDLK_F9, WindowKey::f9},
      {SDLK_F10, WindowKey::f10},
      {SDLK_F11, WindowKey::f11},
      {SDLK_F12, WindowKey::f12},
      {SDLK_PAUSE, WindowKey::pause},
  }};
  std::optional<WindowKey> window;
  if (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT)) window = WindowKey::altEnter;
  for (const auto& [sym, each] : kKeys) {
    if (sym == key.sym) window = each;
  }
  if (!window) return std::nullopt;
  const bool plain = (key.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0;
  if (zwirbelix::windowKey(*window).alone && !plain) return std::nullopt;
  return window;
}

bool isModifier(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK: return true;
    default: return false;
  }
}

}  // namespace zwirbelix
