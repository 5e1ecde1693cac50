#include "host/shell/direct_moves.h"

#include <algorithm>
#include <cctype>

#include "pc/mouse_driver.h"

namespace zwirbelix {

namespace {

// A press and its release before the game's next reading: the driver still
// reports the press to that reading, and only to that one.
void click(pc::MouseDriver& driver, int button) {
  const int before = driver.buttons();
  driver.setButtons(before | button);
  driver.setButtons(before & ~button);
}

}  // namespace

std::optional<int> letterIndex(const PlayView& view, char c) {
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t at = view.letters.find(wanted);
  // The strip's last signs are "Ok", which is no letter of a name.
  if (at == std::string_view::npos || static_cast<int>(at) + 1 >= view.deleteIndex) return std::nullopt;
  return static_cast<int>(at) + 1;
}

bool DirectMoves::applies(const DirectMove& move, PlayScreen screen, const PlayView& view) {
  switch (move.kind) {
    case MoveKind::pickColour: return screen == PlayScreen::board && move.value >= 1 && move.value <= 7;
    case MoveKind::carryTo: return screen == PlayScreen::carrying && move.value >= 1 && move.value <= 4;
    case MoveKind::carryBy:
    case MoveKind::drop: return screen == PlayScreen::carrying;
    case MoveKind::checkRow:
    case MoveKind::giveUp: return screen == PlayScreen::board;
    case MoveKind::pickLetter:
      return screen == PlayScreen::nameEntry && letterIndex(view, static_cast<char>(move.value)).has_value();
    case MoveKind::deleteLetter:
    case MoveKind::finishName:
    case MoveKind::walkLetters:
    case MoveKind::pickUnder: return screen == PlayScreen::nameEntry;
    case MoveKind::bringLetter:
      return screen == PlayScreen::nameEntry && move.value >= 1 && move.value <= static_cast<int>(view.letters.size());
  }
  return false;
}

PlayScreen DirectMoves::expectedScreen(const PlayView& view) const {
  PlayScreen screen = view.screen;
  for (const DirectMove& move : waiting_) {
    switch (move.kind) {
      case MoveKind::pickColour:
      case MoveKind::carryTo:
      case MoveKind::carryBy: screen = PlayScreen::carrying; break;
      case MoveKind::drop:
      case MoveKind::checkRow: screen = PlayScreen::board; break;
      case MoveKind::pickLetter:
      case MoveKind::deleteLetter:
      case MoveKind::walkLetters:
      case MoveKind::bringLetter:
      case MoveKind::pickUnder: screen = PlayScreen::nameEntry; break;
      case MoveKind::giveUp:
      case MoveKind::finishName: screen = PlayScreen::other; break;
    }
  }
  return screen;
}

bool DirectMoves::add(const DirectMove& move, const PlayView& view) {
  if (waiting_.size() >= kMostWaiting || !applies(move, expectedScreen(view), view)) return false;
  // With nothing before it, a check needs the row full now; after a drop, the
  // row is looked at when the check's turn comes.
  if (waiting_.empty() && move.kind == MoveKind::checkRow && !view.rowFull) return false;
  waiting_.push_back(move);
  return true;
}

void DirectMoves::clear() {
  waiting_.clear();
  waitingForGame_ = false;
  steps_ = 0;
  clicked_ = false;
}

bool DirectMoves::due(const PlayView& view) const {
  if (waiting_.empty()) return false;
  if (waitingForGame_ && view.passes == actedAtPass_) return false;
  return view.ready || clicked_;
}

void DirectMoves::finishMove() {
  waiting_.pop_front();
  steps_ = 0;
  clicked_ = false;
}

void DirectMoves::step(const PlayView& view, pc::MouseDriver& driver) {
  // The screen the moves were asked for has gone (the game ended, a name was
  // entered): what still waits was meant for it, not for whatever comes next.
  if (view.screen == PlayScreen::other) {
    clear();
    return;
  }
  while (!waiting_.empty()) {
    if (waitingForGame_ && view.passes == actedAtPass_) return;
    waitingForGame_ = false;
    // A click is taken by the game's next reading: once the game has gone on
    // from the pass it was made on, the move is made.
    if (clicked_) {
      finishMove();
      continue;
    }
    if (!view.ready) return;
    if (advance(waiting_.front(), view, driver) == Outcome::acted) {
      waitingForGame_ = true;
      actedAtPass_ = view.passes;
      ++stepsMade_;
      if (++steps_ >= kMostSteps && !clicked_) finishMove();
      return;
    }
    finishMove();
  }
}

DirectMoves::Outcome DirectMoves::advance(DirectMove& move, const PlayView& view, pc::MouseDriver& driver) {
  if (!applies(move, view.screen, view)) return Outcome::cannot;
  const auto clickAt = [&](PlayPoint at, int button) {
    driver.moveTo(at.x, at.y);
    click(driver, button);
    clicked_ = true;
    return Outcome::acted;
  };
  // The strip moves a letter a pass: the pointer past either bound, and the
  // game puts it back between them.
  const auto bringAt = [&](int index) {
    if (view.letterUnder > index) {
      driver.moveTo(view.earlierX, view.stripHome.y);
      return Outcome::acted;
    }
    if (view.letterUnder < index) {
      driver.moveTo(view.laterX, view.stripHome.y);
      return Outcome::acted;
    }
    return Outcome::done;
  };
  const auto pickAt = [&](int index) {
    if (view.letterUnder != index) return bringAt(index);
    return clickAt({driver.x(), driver.y()}, pc::MouseDriver::kLeftButton);
  };
  switch (move.kind) {
    case MoveKind::pickColour: return clickAt(view.colourButtons(move.value), pc::MouseDriver::kLeftButton);
    case MoveKind::carryBy:
      move = {MoveKind::carryTo, std::clamp(view.carriedColumn + move.value, 1, 4)};
      [[fallthrough]];
    case MoveKind::carryTo: {
      if (view.carriedColumn == move.value) return Outcome::done;
      // The carrier steps one column when the pointer has gone most of the way
      // to the next one and sets it there; the range holds it inside the ends.
      const int next = view.carriedColumn + (move.value > view.carriedColumn ? 1 : -1);
      driver.moveTo(view.carrierX(next), view.carrierY);
      return Outcome::acted;
    }
    case MoveKind::drop: return clickAt({driver.x(), driver.y()}, pc::MouseDriver::kRightButton);
    case MoveKind::checkRow:
      if (!view.rowFull) return Outcome::cannot;
      return clickAt(view.checkButton, pc::MouseDriver::kLeftButton);
    case MoveKind::giveUp: return clickAt(view.door, pc::MouseDriver::kLeftButton);
    case MoveKind::pickLetter: return pickAt(*letterIndex(view, static_cast<char>(move.value)));
    case MoveKind::deleteLetter: return pickAt(view.deleteIndex);
    case MoveKind::finishName: return clickAt({driver.x(), driver.y()}, pc::MouseDriver::kRightButton);
    case MoveKind::walkLetters:
      move = {MoveKind::bringLetter,
              std::clamp(view.letterUnder + move.value, 1, std::max(1, static_cast<int>(view.letters.size())))};
      [[fallthrough]];
    case MoveKind::bringLetter: return bringAt(move.value);
    case MoveKind::pickUnder: return clickAt({driver.x(), driver.y()}, pc::MouseDriver::kLeftButton);
  }
  return Outcome::cannot;
}

}  // namespace zwirbelix
