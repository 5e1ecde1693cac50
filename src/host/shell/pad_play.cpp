/*
 * Turns pad buttons and the stick into moves queued in a DirectMoves, with the meaning of a button
 * depending on the screen. The stick goes through press() as a left or right button, so both share
 * one held direction and one repeat timer. The host calls repeat() regularly to keep a held
 * direction going, and all times passed in must come from the same clock. What the pad cannot do
 * by itself, such as pausing, is returned as a PadRequest.
 */
#include "host/shell/pad_play.h"

#include <algorithm>

namespace zwirbelix {

// The chosen colour is kept, so the highlight is still on it afterwards.
void PadPlay::clear() {
  moves_.clear();
  held_ = 0;
  stickHeld_ = false;
  giveUpAskedMicros_.reset();
}

void PadPlay::direction(int by, const PlayView& view) {
  switch (moves_.expectedScreen(view)) {
    // Stops at either end instead of going round, and changes only the choice: no move is queued
    // until A is pressed.
    case PlayScreen::board: chosenColour_ = std::clamp(chosenColour_ + by, 1, 7); break;
    case PlayScreen::carrying: moves_.add({MoveKind::carryBy, by}, view); break;
    case PlayScreen::nameEntry: moves_.add({MoveKind::walkLetters, by}, view); break;
    case PlayScreen::other: break;
  }
}

PadRequest PadPlay::press(PadButton button, const PlayView& view, std::uint64_t nowMicros) {
  const PlayScreen screen = moves_.expectedScreen(view);
  // Any other press than the second B forgets the first.
  const bool giveUpAsked =
      giveUpAskedMicros_ && nowMicros - *giveUpAskedMicros_ <= kGiveUpMicros && button == PadButton::b;
  // Cleared only after giveUpAsked has been worked out from it. A second B exactly 3 seconds later
  // still counts, and once it has given up, another B has to ask anew.
  giveUpAskedMicros_.reset();
  switch (button) {
    case PadButton::left:
    case PadButton::right: {
      const int by = button == PadButton::left ? -1 : 1;
      // Set on every screen, so a direction held across a change of screen goes on repeating with
      // its new meaning.
      held_ = by;
      nextRepeatMicros_ = nowMicros + kRepeatDelayMicros;
      direction(by, view);
      return PadRequest::none;
    }
    case PadButton::a:
      if (screen == PlayScreen::board) moves_.add({MoveKind::pickColour, chosenColour_}, view);
      if (screen == PlayScreen::carrying) moves_.add({MoveKind::drop}, view);
      if (screen == PlayScreen::nameEntry) moves_.add({MoveKind::pickUnder}, view);
      return PadRequest::none;
    case PadButton::x:
    case PadButton::y:
      if (screen == PlayScreen::board) moves_.add({MoveKind::checkRow}, view);
      return PadRequest::none;
    case PadButton::b:
      if (screen == PlayScreen::nameEntry) {
        moves_.add({MoveKind::deleteLetter}, view);
        return PadRequest::none;
      }
      if (screen != PlayScreen::board) return PadRequest::none;
      if (giveUpAsked) {
        moves_.add({MoveKind::giveUp}, view);
        return PadRequest::none;
      }
      giveUpAskedMicros_ = nowMicros;
      return PadRequest::askGiveUp;
    case PadButton::start:
      if (screen == PlayScreen::nameEntry) {
        moves_.add({MoveKind::finishName}, view);
        return PadRequest::none;
      }
      return PadRequest::pause;
    case PadButton::back: return PadRequest::help;
    case PadButton::other: return PadRequest::none;
  }
  return PadRequest::none;
}

void PadPlay::release(PadButton button) {
  // Only the direction now held is let go: after left and then right are pressed, releasing left
  // leaves right repeating.
  if ((button == PadButton::left && held_ < 0) || (button == PadButton::right && held_ > 0)) held_ = 0;
}

PadRequest PadPlay::stick(int x, const PlayView& view, std::uint64_t nowMicros) {
  const int side = x <= -kStickDeadZone ? -1 : x >= kStickDeadZone ? 1 : 0;
  if (stickHeld_ && side == held_) return PadRequest::none;
  // A jump from one side to the other, say -20000 to 20000, ends the old direction first and then
  // counts as a fresh press with the full delay.
  if (stickHeld_) {
    held_ = 0;
    stickHeld_ = false;
  }
  if (side == 0) return PadRequest::none;
  stickHeld_ = true;
  return press(side < 0 ? PadButton::left : PadButton::right, view, nowMicros);
}

void PadPlay::repeat(const PlayView& view, std::uint64_t nowMicros) {
  if (held_ == 0 || nowMicros < nextRepeatMicros_) return;
  // Counted from now and not from the time it was due, so a late call makes one step and no burst:
  // due at 400 ms but called at 410, the next is due at 560.
  nextRepeatMicros_ = nowMicros + kRepeatMicros;
  direction(held_, view);
}

std::optional<std::uint64_t> PadPlay::nextRepeatMicros() const {
  if (held_ == 0) return std::nullopt;
  return nextRepeatMicros_;
}

std::optional<PlayPoint> PadPlay::highlight(const PlayView& view) const {
  switch (view.screen) {
    case PlayScreen::board: return view.colourButtons(chosenColour_);
    case PlayScreen::carrying:
      // Columns count from 1; below that there is no place to mark.
      if (view.carriedColumn < 1) return std::nullopt;
      return PlayPoint{view.carrierX(view.carriedColumn), view.carrierY};
    default: return std::nullopt;
  }
}

}  // namespace zwirbelix
