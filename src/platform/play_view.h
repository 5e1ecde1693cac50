#pragma once
// What the player can do now, as the game's flow tells it to the hosts: which
// screen listens, the current row, the carried peg's column and where the
// controls lie. Written by the game at every pass of a loop that waits for
// the player, read by hosts that turn a key or a pad into a mouse's moves.
#include <cstdint>
#include <string_view>

#include "platform/one_based.h"

namespace zwirbelix {

enum class PlayScreen { other, board, carrying, nameEntry };

struct PlayPoint {
  int x = 0, y = 0;
  bool operator==(const PlayPoint&) const = default;
};

// A control's box in canvas pixels, its edges included: where a click takes it.
struct PlayBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PlayBox&) const = default;
};

struct PlayView {
  PlayScreen screen = PlayScreen::other;
  // True only while the game stands at the pass where it takes the next move:
  // between two of them it may be drawing, and what it shows is not yet true.
  bool ready = false;
  std::uint64_t passes = 0;  // one more at every such pass, and when a screen goes

  // The board, counted as the game counts: rows from the bottom, columns from the left.
  int row = 0;
  bool rowFull = false;                  // every hole of the current row holds a peg
  OneBased<int, 4> rowColours;           // the colour in each of its holes, 0 where none is
  int carriedColumn = 0;                 // 1..4 while a peg is carried, else 0
  OneBased<PlayPoint, 7> colourButtons;  // a point inside the tray's button of each colour
  OneBased<int, 4> carrierX;             // where the pointer stands over each column while carrying
  int carrierY = 0;
  PlayPoint checkButton;             // inside the current row's check button
  PlayPoint door;                    // inside the door that gives up
  OneBased<PlayBox, 7> colourBoxes;  // the tray's buttons
  OneBased<PlayBox, 4> holeBoxes;    // the current row's holes
  PlayBox checkBox, doorBox;

  // The name entry's strip of letters under the magnifier.
  std::string_view letters;  // the strip, first to last
  int letterUnder = 0;       // 1-based index in letters of the one a left click picks
  int deleteIndex = 0;       // the sign that takes the last letter back
  int nameLength = 0, maxNameLength = 0;
  PlayPoint stripHome;     // where the game puts the pointer back after each scroll
  int earlierX = 0;        // a pointer x that brings the letter before under the magnifier
  int laterX = 0;          // one that brings the letter after it
  PlayBox firstLetterBox;  // the strip's first letter; each next one lies a box's width further right
};

// Marks the pass on which the game takes the player's next move.
class ReadyPass {
 public:
  explicit ReadyPass(PlayView& view) : view_(view) {
    view_.ready = true;
    ++view_.passes;
  }
  ~ReadyPass() { view_.ready = false; }
  ReadyPass(const ReadyPass&) = delete;
  ReadyPass& operator=(const ReadyPass&) = delete;

 private:
  PlayView& view_;
};

// While a screen listens; when it goes, however it goes, nothing listens.
class PlayScreenShown {
 public:
  explicit PlayScreenShown(PlayView& view) : view_(view) {}
  ~PlayScreenShown() {
    const std::uint64_t passes = view_.passes + 1;
    view_ = PlayView{};
    view_.passes = passes;
  }
  PlayScreenShown(const PlayScreenShown&) = delete;
  PlayScreenShown& operator=(const PlayScreenShown&) = delete;

 private:
  PlayView& view_;
};

}  // namespace zwirbelix
