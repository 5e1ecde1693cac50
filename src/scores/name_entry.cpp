#include "scores/name_entry.h"

#include <array>
#include <string>
#include <string_view>

#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/unwind.h"
#include "presentation/lettering.h"
#include "sound/clip_player.h"

namespace zwirbelix {

namespace {

// 1..26 the letters, 27 a space, 28..33 signs, 34 deletes, 35 and 36 finish.
constexpr std::string_view kLetterSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ?.+-*#<Ok";
constexpr std::size_t kDeleteIndex = 34;
constexpr int kMaxOffset = 16;   // "A" under the magnifier
constexpr int kMinOffset = -18;  // the "O" of "Ok" under the magnifier
constexpr std::size_t kMaxNameLength = 7;
constexpr const char* kNoName = "Noname ";

constexpr int kStripRow = 15;
constexpr int kCellWidth = 8, kCellHeight = 16;  // a letter's place in the text grid
constexpr int kStripColumn = 23;
constexpr int kNameRow = 18;
// Where a name of each length starts so that it sits centred on column 40.
constexpr std::array<int, kMaxNameLength + 1> kNameStartColumn{40, 40, 39, 38, 38, 38, 37, 36};

// Where the pointer is put back after every move, between the two scroll bounds.
constexpr int kEntryPointerX = 320;
constexpr int kEntryPointerY = 200;
constexpr int kScrollLeftBelowX = 308;
constexpr int kScrollRightAboveX = 332;

constexpr int kStripColour = 13;
constexpr int kNameColour = 14;
constexpr double kPickPauseSeconds = 0.3;
constexpr int kOpenPauseSeconds = 1;

enum class Event { None, Left, Right, Pick };

struct Picker {
  Picker(Machine& machine, Mouse& pointer, Sound& clips) : m(machine), mouse(pointer), sound(clips) {}

  Machine& m;
  Mouse& mouse;
  Sound& sound;
  std::string typedName;
  int stripOffset = 0;

  std::size_t pickIndex() const { return static_cast<std::size_t>(17 - stripOffset); }

  void printStrip(std::string_view text) { m.canvas.printAt(kStripRow, kStripColumn + stripOffset, text); }

  // The cell under the magnifier, twice as wide and high; its last pixel row is left out.
  void magnify() {
    Canvas& c = m.canvas;
    c.fillBox(292, 180, 322, 210, 3);
    for (int j = 0; j <= 14; ++j) {
      for (int i = 0; i <= 7; ++i) {
        if (c.getPixel(304 + i, 224 + j) != 0) c.fillBox(301 + 2 * i, 181 + 2 * j, 302 + 2 * i, 182 + 2 * j, 14);
      }
    }
  }

  void scroll(int step) {
    printStrip(std::string(kLetterSet.size(), ' '));
    stripOffset += step;
    playClip(m, sound, kClickClip);
    m.canvas.setTextColour(kStripColour);
    printStrip(kLetterSet);
    magnify();
  }

  void changeName(char added) {
    playClip(m, sound, kBeepClip);
    const std::size_t blanks = typedName.size() + (added ? 1 : 0);
    m.canvas.printAt(kNameRow, kNameStartColumn[typedName.size()], std::string(blanks, ' '));
    if (added) {
      typedName += added;
    } else {
      typedName.pop_back();
    }
    m.canvas.setTextColour(kNameColour);
    m.canvas.printAt(kNameRow, kNameStartColumn[typedName.size()], typedName);
    waitSeconds(m, kPickPauseSeconds);
  }

  // True when the pick finishes the entry.
  bool pick() {
    const std::size_t index = pickIndex();
    if (index == kDeleteIndex) {
      if (!typedName.empty()) changeName(0);
      return false;
    }
    if (stripOffset == kMinOffset) return true;
    if (typedName.size() < kMaxNameLength) changeName(kLetterSet[index - 1]);
    return false;
  }

  void open() {
    Canvas& c = m.canvas;
    sleepSeconds(m, kOpenPauseSeconds);
    // The panel opens from its middle line outwards.
    for (int y1 = 225; y1 >= 120; --y1) {
      const int y2 = 450 - y1;
      drawBevelFrame(c, 20, y1, 620, y2);
      c.fillBox(21, y1 + 1, 619, y2 - 1, 0);
    }
    c.setTextColour(14);
    c.printAt(10, 31, "Your name, please:");
    c.setTextColour(9);
    c.printAt(20, 6, "Mouse-Left: Pick up a Letter                           Mouse-Right: OK");
    c.setTextColour(kStripColour);
    printStrip(kLetterSet);
    c.drawBox(290, 178, 324, 212, 8);
    c.drawBox(291, 179, 323, 211, 2);
    magnify();
    c.fillBox(307, 214, 308, 223, 6);
    c.fillBox(307, 239, 308, 250, 6);
    setMousePosition(m, mouse, kEntryPointerX, kEntryPointerY);
  }

  // What the player can do now, for a host that moves the pointer for them.
  void showPlay() {
    PlayView& view = m.play;
    view.screen = PlayScreen::nameEntry;
    view.letters = kLetterSet;
    view.letterUnder = static_cast<int>(pickIndex());
    view.deleteIndex = static_cast<int>(kDeleteIndex);
    view.nameLength = static_cast<int>(typedName.size());
    view.maxNameLength = static_cast<int>(kMaxNameLength);
    view.stripHome = {kEntryPointerX, kEntryPointerY};
    view.earlierX = kScrollLeftBelowX - 8;
    view.laterX = kScrollRightAboveX + 8;
    const int left = kCellWidth * (kStripColumn + stripOffset - 1), top = kCellHeight * (kStripRow - 1);
    view.firstLetterBox = {left, top, left + kCellWidth - 1, top + kCellHeight - 1};
  }

  void run() {
    StillLoop still;
    const PlayScreenShown shown(m.play);
    for (;;) {
      showPlay();
      {
        const ReadyPass ready(m.play);
        still.checkpoint(m);
      }
      readMouse(m, mouse);
      Event event = Event::None;
      if (mouse.x < kScrollLeftBelowX) {
        event = Event::Left;
        setMousePosition(m, mouse, kEntryPointerX, kEntryPointerY);
      } else if (mouse.x > kScrollRightAboveX) {
        event = Event::Right;
        setMousePosition(m, mouse, kEntryPointerX, kEntryPointerY);
      }
      if (mouse.buttons == 1) event = Event::Pick;
      if (mouse.buttons == 2) return;
      if (event == Event::Left && stripOffset < kMaxOffset) scroll(+1);
      if (event == Event::Right && stripOffset > kMinOffset) scroll(-1);
      if (event == Event::Pick && pick()) return;
    }
  }

  std::string finish() {
    playClip(m, sound, kBeepClip);
    return finishedName();
  }

  // The name as "Ok" gives it.
  std::string finishedName() {
    if (typedName.empty()) typedName = kNoName;
    const std::string name = typedName.substr(0, kMaxNameLength);
    const std::size_t first = name.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : name.substr(first);
  }
};

}  // namespace

std::string enterPlayerName(Machine& m, Mouse& mouse, Sound& sound) {
  Picker picker{m, mouse, sound};
  try {
    picker.open();
    picker.run();
  } catch (const ProgramExit&) {
    // Closing the window keeps the placed game: the name picked so far, as
    // "Ok" would give it, without the beep (the window is going). The ranking
    // saves it and then ends the program.
    if (!m.quitRequested) throw;
    return picker.finishedName();
  }
  return picker.finish();
}

}  // namespace zwirbelix
