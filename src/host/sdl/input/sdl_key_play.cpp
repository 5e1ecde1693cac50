/*
 * Translates one SDL key event into the press that keyboard play understands, by keycode, with
 * main and keypad keys giving the same result where both are listed.
 */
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
    case SDLK_BACKSPACE: press.key = PlayKey::backspace; break;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD: press = {PlayKey::typed, '.'}; break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: press = {PlayKey::typed, '-'}; break;
    case SDLK_KP_PLUS: press = {PlayKey::typed, '+'}; break;
    case SDLK_KP_MULTIPLY: press = {PlayKey::typed, '*'}; break;
    default:
      if (const SDL_Keycode sym = key.keysym.sym; sym >= SDLK_1 && sym <= SDLK_9) {
        press = {PlayKey::digit, static_cast<int>(sym - SDLK_0)};
      } else if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        // SDL numbers the keypad from 1 to 9 with 0 after them, so the count starts at KP_1: KP_3
        // gives 2 + 1 = 3.
        press = {PlayKey::digit, static_cast<int>(sym - SDLK_KP_1) + 1};
      } else if (sym >= SDLK_a && sym <= SDLK_z) {
        press = {PlayKey::typed, static_cast<int>('A' + (sym - SDLK_a))};
      }
      break;
  }
  // These flags come after the switch because the braced assignments above replace the whole press
  // and would reset them. Keys without a mapping get them too.
  press.down = key.type != SDL_KEYUP;
  press.repeat = key.repeat != 0;
  press.shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  press.ctrlAltOrLogo = (key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
  return press;
}

}  // namespace zwirbelix
