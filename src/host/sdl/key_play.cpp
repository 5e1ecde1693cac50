#include "host/sdl/key_play.h"

#include "pc/mouse_driver.h"

namespace zwirbelix {

namespace {

int buttonOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE: return pc::MouseDriver::kLeftButton;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return pc::MouseDriver::kRightButton;
    default: return 0;
  }
}

}  // namespace

void KeyPlay::beforeEvents(const pc::MouseDriver& driver, std::uint64_t nowMicros) {
  // The first pass only learns the count: readings before it are no one's.
  if (counted_ && driver.reads() != seenReads_) {
    lastReadMicros_ = nowMicros;
    readOnce_ = true;
  }
  seenReads_ = driver.reads();
  counted_ = true;
  listening_ = readOnce_ && nowMicros - lastReadMicros_ <= kListeningMicros;
}

bool KeyPlay::onKey(const SDL_KeyboardEvent& key, pc::MouseDriver& driver) {
  const SDL_Keycode sym = key.keysym.sym;
  const int button = buttonOf(sym);
  if (key.type == SDL_KEYUP) {
    // A button the keys hold goes up with its key, listening or not.
    if (button == 0 || (heldButtons_ & button) == 0) return false;
    heldButtons_ &= ~button;
    driver.setButtons(driver.buttons() & ~button);
    return true;
  }
  if (!on_ || !listening_) return false;
  // With Ctrl, Alt or the logo key they stay what they were (Alt+Enter: fullscreen).
  if ((key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return false;
  const int step = (key.keysym.mod & KMOD_SHIFT) != 0 ? 1 : kStepPixels;
  switch (sym) {
    case SDLK_LEFT: driver.moveBy(-step, 0); return true;
    case SDLK_RIGHT: driver.moveBy(step, 0); return true;
    case SDLK_UP: driver.moveBy(0, -step); return true;
    case SDLK_DOWN: driver.moveBy(0, step); return true;
    default: break;
  }
  if (button == 0) return false;
  // A held key repeats; the button stays down once.
  if (!key.repeat && (heldButtons_ & button) == 0) {
    heldButtons_ |= button;
    driver.setButtons(driver.buttons() | button);
  }
  return true;
}

}  // namespace zwirbelix
