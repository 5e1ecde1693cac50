#pragma once
// Keyboard play (host/shell/key_play.h) fed with the desktop's key events.
#include <SDL.h>

#include "host/shell/key_play.h"

namespace zwirbelix {

// The press as keyboard play reads it.
PlayKeyPress playKeyOf(const SDL_KeyboardEvent& key);

class SdlKeyPlay : public KeyPlay {
 public:
  using KeyPlay::onKey;
  bool onKey(const SDL_KeyboardEvent& key, pc::MouseDriver& driver) { return onKey(playKeyOf(key), driver); }
  bool onKey(const SDL_KeyboardEvent& key, const PlayView& view, pc::MouseDriver& driver) {
    return onKey(playKeyOf(key), view, driver);
  }
};

}  // namespace zwirbelix
