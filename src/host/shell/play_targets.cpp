/*
 * Lists the areas of the canvas that can be clicked on the current screen, each with its kind, a
 * value and a box, and can write that list as text. playTargets reads everything from the PlayView
 * and keeps no state; playTargetsText formats its result, so both agree on content and order.
 */
#include "host/shell/play_targets.h"

#include <string_view>

namespace zwirbelix {

std::vector<PlayTarget> playTargets(const PlayView& view) {
  using Kind = PlayTarget::Kind;
  std::vector<PlayTarget> targets;
  switch (view.screen) {
    case PlayScreen::board:
      for (int c = 1; c <= 7; ++c) targets.push_back({Kind::colour, c, view.colourBoxes(c)});
      // Outside rows 1 to 7 there is no row to check, so that target is left out while the colours
      // and the door stay.
      if (view.row >= 1 && view.row <= 7) targets.push_back({Kind::check, 0, view.checkBox});
      targets.push_back({Kind::door, 0, view.doorBox});
      break;
    case PlayScreen::carrying:
      // A carried peg goes into a hole or stays in hand: the tray and the buttons wait.
      for (int k = 1; k <= 4; ++k) targets.push_back({Kind::hole, k, view.holeBoxes(k)});
      break;
    case PlayScreen::nameEntry: {
      const PlayBox& first = view.firstLetterBox;
      // The box's edges are inclusive, hence the 1. A first letter from 100 to 115 is 16 wide, so
      // the second runs from 116 to 131.
      const int width = first.right - first.left + 1;
      for (int i = 1; i <= static_cast<int>(view.letters.size()); ++i) {
        const PlayBox box{first.left + (i - 1) * width, first.top, first.right + (i - 1) * width, first.bottom};
        // The places after the sign that takes a letter back spell the word that finishes.
        const Kind kind = i == view.deleteIndex                          ? Kind::deleteLetter
                          : i > view.deleteIndex && view.deleteIndex > 0 ? Kind::finishName
                                                                         : Kind::letter;
        targets.push_back({kind, kind == Kind::letter ? view.letters[static_cast<std::size_t>(i - 1)] : 0, box});
      }
      break;
    }
    case PlayScreen::other: break;
  }
  return targets;
}

std::string playTargetsText(const PlayView& view) {
  using Kind = PlayTarget::Kind;
  std::string text;
  for (const PlayTarget& t : playTargets(view)) {
    const std::string_view name = t.kind == Kind::colour         ? "pickColour"
                                  : t.kind == Kind::hole         ? "hole"
                                  : t.kind == Kind::check        ? "checkRow"
                                  : t.kind == Kind::door         ? "giveUp"
                                  : t.kind == Kind::letter       ? "pickLetter"
                                  : t.kind == Kind::deleteLetter ? "deleteLetter"
                                                                 : "finishName";
    text += name;
    // One line per target: name, value, left, top, right, bottom, as in "hole 2 10 20 30 40". A
    // letter's value is written as a number, not as the character.
    for (const int n : {t.value, t.box.left, t.box.top, t.box.right, t.box.bottom}) (text += ' ') += std::to_string(n);
    text += '\n';
  }
  return text;
}

}  // namespace zwirbelix
