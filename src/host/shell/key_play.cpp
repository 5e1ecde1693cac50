#include "host/shell/key_play.h"

#include <optional>

#include "pc/mouse_driver.h"

namespace zwirbelix {

namespace {

int buttonOf(PlayKey key) {
  switch (key) {
    case PlayKey::space: return pc::MouseDriver::kLeftButton;
    case PlayKey::enter: return pc::MouseDriver::kRightButton;
    default: return 0;
  }
}

// The direct move a key means on the screen the player will see by its turn.
std::optional<DirectMove> directMoveOf(const PlayKeyPress& key, PlayScreen screen) {
  switch (screen) {
    case PlayScreen::board:
      if (key.key == PlayKey::digit) return DirectMove{MoveKind::pickColour, key.value};
      if (key.key == PlayKey::enter) return DirectMove{MoveKind::checkRow};
      break;
    case PlayScreen::carrying:
      if (key.key == PlayKey::left) return DirectMove{MoveKind::carryBy, -1};
      if (key.key == PlayKey::right) return DirectMove{MoveKind::carryBy, +1};
      if (key.key == PlayKey::down || key.key == PlayKey::space || key.key == PlayKey::enter) {
        return DirectMove{MoveKind::drop};
      }
      break;
    case PlayScreen::nameEntry:
      if (key.key == PlayKey::typed) return DirectMove{MoveKind::pickLetter, key.value};
      if (key.key == PlayKey::backspace) return DirectMove{MoveKind::deleteLetter};
      if (key.key == PlayKey::enter) return DirectMove{MoveKind::finishName};
      break;
    case PlayScreen::other: break;
  }
  return std::nullopt;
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

bool KeyPlay::onKey(const PlayKeyPress& key, const PlayView& view, pc::MouseDriver& driver) {
  const int button = buttonOf(key.key);
  if (!key.down) {
    // A button the keys hold goes up with its key, listening or not.
    if (button == 0 || (heldButtons_ & button) == 0) return false;
    heldButtons_ &= ~button;
    driver.setButtons(driver.buttons() & ~button);
    return true;
  }
  // With Ctrl, Alt or the logo key they stay what they were (Alt+Enter: fullscreen).
  if (!on_ || key.ctrlAltOrLogo) return false;
  // The game keeps its screen's view between passes, while it draws a peg
  // falling or a row's score and reads nothing: a move pressed then waits for
  // its turn rather than going to a game that ignores it.
  if (listening_ || view.screen != PlayScreen::other) {
    if (const auto move = directMoveOf(key, moves_.expectedScreen(view))) {
      // A held arrow carries on column by column; a held pick or drop is one.
      if (key.repeat && move->kind != MoveKind::carryBy) return true;
      if (moves_.add(*move, view)) {
        moves_.step(view, driver);
        return true;
      }
    }
  }
  if (!listening_) return false;
  const int step = key.shift ? 1 : kStepPixels;
  switch (key.key) {
    case PlayKey::left: driver.moveBy(-step, 0); return true;
    case PlayKey::right: driver.moveBy(step, 0); return true;
    case PlayKey::up: driver.moveBy(0, -step); return true;
    case PlayKey::down: driver.moveBy(0, step); return true;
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
