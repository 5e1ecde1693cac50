#include "host/sdl/input/sdl_keys.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/machine.h"

namespace zwirbelix {

namespace {

// Code page 437 from 0x80 on, as Unicode.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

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

// Decodes one UTF-8 sequence from p on; an invalid byte counts as itself.
char32_t nextCodePoint(const char*& p) {
  const auto lead = static_cast<unsigned char>(*p++);
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = more == 3 ? lead & 0x07u : more == 2 ? lead & 0x0Fu : more == 1 ? lead & 0x1Fu : lead;
  for (; more > 0 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80; --more) {
    c = c << 6 | (static_cast<unsigned char>(*p++) & 0x3Fu);
  }
  return more == 0 ? c : 0xFFFD;
}

}  // namespace

std::optional<char> cp437Of(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<char>(codePoint);
  // The two signs of the lower range a German keyboard types.
  if (codePoint == 0x00A7) return '\x15';
  if (codePoint == 0x00B6) return '\x14';
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == codePoint) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

SdlKeys::Owner SdlKeys::onKeyDown(const SDL_Keysym& key, Keyboard& keyboard) {
  settleWaiting(keyboard);
  dropText_ = false;
  // F6, F7, F9 and F10 alone; with Shift, Ctrl or Alt they are the game's, as on the PC.
  const bool plain = (key.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0;
  if (key.sym == SDLK_F11 || key.sym == SDLK_F12 || key.sym == SDLK_PAUSE ||
      (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT)) ||
      (plain && (key.sym == SDLK_F6 || key.sym == SDLK_F7 || key.sym == SDLK_F9 || key.sym == SDLK_F10))) {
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
  const char32_t own = std::exchange(altOwn_, 0);
  if (own != 0) {
    // Right Alt typed the key's own character (in either case): it is Alt there.
    const char* p = utf8;
    const char32_t c = nextCodePoint(p);
    const bool itself = c == own || (isLetter(static_cast<SDL_Keycode>(own)) && c == own - U'a' + U'A');
    if (*p == '\0' && itself) {
      keyboard.press(std::exchange(fallback_, {}));
      return;
    }
  }
  for (const char* p = utf8; *p;) {
    if (const std::optional<char> c = cp437Of(nextCodePoint(p))) keyboard.press(std::string(1, *c));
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
