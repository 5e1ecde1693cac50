#pragma once
// input/: the player's keys and pointer on the desktop, as the PC's own take them.
//
// The desktop's key presses as the PC's keyboard reports them: one queued key
// per press, a character of code page 437 or 0 and a scan code.
//
// A press comes as a key-down event and, for keys that type something, a text
// event right after it, which knows Shift, AltGr, Caps Lock and the layout.
// Keys with a fixed PC code (Esc, Enter, the function, cursor and keypad keys,
// Ctrl and Alt with a letter) are queued from the key-down and their text, if
// any, is dropped; a typing key waits for its text and falls back on the key's
// own character when none comes with it. Dead keys and keys that only change
// state (Shift, Ctrl, Alt, Caps Lock, Num Lock) queue nothing. Right Alt is
// Alt unless the layout makes it AltGr: a mode switch key, or a typing key
// whose text with it is not the key's own character.
#include <SDL.h>

#include <optional>
#include <string>

#include "host/shell/window_keys.h"

namespace zwirbelix {

struct Keyboard;

class SdlKeys {
 public:
  enum class Owner { game, window };

  // Queues what the press gives the game; the window's keys (but the
  // overlay's, which never come here) queue nothing and are left to the caller.
  Owner onKeyDown(const SDL_Keysym& key, Keyboard& keyboard);
  // A press the window took before it came here (keyboard play, a pause's
  // end): its text, if any comes, is not a key either.
  void takenByWindow(Keyboard& keyboard);
  void onText(const char* utf8, Keyboard& keyboard);
  // The end of one pass over the events: a press still waiting for its text
  // has none coming.
  void afterEvents(Keyboard& keyboard);

 private:
  void settleWaiting(Keyboard& keyboard);

  bool waiting_ = false;   // the last press types; its text decides
  std::string fallback_;   // what it gives when no text comes
  char32_t altOwn_ = 0;    // with Right Alt: the key's own character, which tells Alt
  bool dropText_ = false;  // the last press is queued; its text is not another key
};

// The window key a press is, if it is one.
std::optional<WindowKey> windowKeyOf(const SDL_Keysym& key);

// Shift, Ctrl, Alt, the logo keys, AltGr and the lock keys: keys that type nothing alone.
bool isModifier(SDL_Keycode key);

}  // namespace zwirbelix
