#include "host/sdl/input/sdl_key_play.h"

namespace zwirbelix {

PlayKeyPress playKeyOf(const SDL_KeyboardEvent& key) {
  PlayKeyPress press;
  switch (key.keysym.sym) {
    case SDLK_LEFT: press.key = PlayKey::left; break;
    case SDLK_RIGHT: press.key = PlayKey::right; break;
    case SDLK_UP: press.key = PlayKey::up; break;
    case SDLK_DOWN: press.key = PlayKey::down; break;
    case SDLK_SPACE: press.key = PlayKey::space; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: press.key = PlayKey::enter; break;
    default: break;
  }
  press.down = key.type != SDL_KEYUP;
  press.repeat = key.repeat != 0;
  press.shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  press.ctrlAltOrLogo = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
  return press;
}

}  // namespace zwirbelix
