/*
 * Draws the ten best, asks for another game and ends the program with a farewell. The board and
 * the question share one CycleRun and the cycling tables: showScoreBoard restarts the run and
 * askPlayAgain carries it on. The question is drawn over the board's screen without clearing it,
 * so the board has to come first.
 */
#include "scores/score_board.h"

#include <cctype>
#include <string>
#include <string_view>

#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/unwind.h"
#include "presentation/colours.h"
#include "presentation/data_tables.h"
#include "presentation/lettering.h"
#include "presentation/title_screen.h"
#include "scores/score_record.h"
#include "sound/clip_player.h"

namespace zwirbelix {

namespace {

constexpr int kBoardSet = 1;
constexpr int kPromptSet = 2;
constexpr int kFarewellSeconds = 10;

// Yellow lettering over its shadow, one pixel right and down.
void drawHeading(Canvas& c, std::string_view text, int x, int y) { drawShadowedText(c, text, x, y, 1, 12, 14, 1); }

std::string placeText(int k) { return (k < 10 ? " " : "") + numberText(k) + " ."; }

// A text of nothing but spaces returns early, because substr would throw on npos.
std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void showScoreBoard(Machine& m, Mouse& mouse, CycleSets& cycling, CycleRun& run, const ScoreTable& table) {
  Canvas& c = m.canvas;
  hideMousePointer(m, mouse);
  c.clearScreen();
  applyCycleSet(c, cycling, kBoardSet);
  c.setPaletteEntry(kShadowEntry, kShadowBrown);
  drawBevelFrame(c, 100, 60, 540, 360);
  // Nine groups run through the set downwards, the last one back up.
  for (int stripe = 0; stripe < 100; ++stripe) {
    // Stripe 0 takes entry 1 and stripe 89 entry 10; from there stripe 90 gives 10 - 0 = 10 and
    // stripe 99 gives 10 - 9 = 1.
    const auto k = static_cast<std::size_t>(stripe < 90 ? stripe % 10 + 1 : 10 - stripe % 10);
    // The stripes are filled with palette indices, so cycling the palette moves the colours
    // without any redrawing.
    c.fillBox(101, 61 + 3 * stripe, 539, 63 + 3 * stripe, cycling.entries[kBoardSet][k]);
  }
  constexpr std::string_view kTitle = "H I G H - S C O R E";
  drawHeading(c, kTitle, centredX(kTitle), 80);
  // The column heading starts left of centre, each word over its column.
  drawHeading(c, "Rang     Name       Zeit   Versuche    Datum", 130, 120);
  for (int k = 1; k <= 10; ++k) {
    const ScoreEntry& e = table(static_cast<std::size_t>(k));
    const int y = 130 + 20 * k;
    drawLargeText(c, placeText(k), 120, y, 14, 0);
    drawLargeText(c, e.name, 190, y, 14, 0);
    drawLargeText(c, e.time, 278, y, 14, 0);
    drawLargeText(c, trimmed(e.attempts), 370, y, 14, 0);
    drawLargeText(c, e.date, 420, y, 14, 0);
  }
  constexpr std::string_view kPressKey = "P R E S S   K E Y";
  drawHeading(c, kPressKey, centredX(kPressKey), 390);

  // The prompt's set number serves as the count here: sets 1 and 2 take turns, beginning with set
  // 1.
  run = {.sets = kPromptSet, .set = kBoardSet};
  // The colours turn at least once, even if a key is already waiting.
  do {
    cycleStep(m, cycling, run);
  } while (pollKey(m).empty());
}

PlayAgain askPlayAgain(Machine& m, Sound& sound, CycleSets& cycling, CycleRun& run) {
  Canvas& c = m.canvas;
  // The panel grows one pixel row per retrace, each fill covering the lower edge of the frame
  // drawn before it.
  for (int y = 380; y <= 410; ++y) {
    drawBevelFrame(c, 220, 360, 420, y);
    waitForRetrace(m);
    c.fillBox(221, 361, 419, y - 1, 0);
  }
  for (int stripe = 0; stripe < 10; ++stripe) {
    // Entry 10 is at the top and entry 1 at the bottom; 10 - stripe never reaches the unused slot
    // 0.
    c.fillBox(221, 361 + 5 * stripe, 419, 365 + 5 * stripe,
              cycling.entries[kPromptSet][static_cast<std::size_t>(10 - stripe)]);
  }
  drawShadowedText(c, "PLAY AGAIN [ Y / N ]", 240, 380, 12, 0, 15, 1);
  // The question is asked while the answer is awaited.
  playClip(m, sound, kNewGameClip, ClipWait::No);
  for (;;) {
    const std::string key = pollKey(m);
    // Stepping before the key is examined keeps the colours moving and makes each pass wait a
    // frame, even without a key.
    cycleStep(m, cycling, run);
    // Keys without a character come as two; only single characters answer.
    if (key.size() != 1) continue;
    // toupper is undefined for negative values, hence the cast to unsigned char first.
    const char answer = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    if (answer == 'Y') {
      playClip(m, sound, kHereWeGoClip);
      return PlayAgain::Yes;
    }
    // Escape counts as no; any other character leaves the question open.
    if (answer == 'N' || answer == '\x1b') {
      playClip(m, sound, kOkayClip);
      return PlayAgain::No;
    }
  }
}

void showFarewell(Machine& m) {
  Canvas& c = m.canvas;
  c.resetPalette();
  c.clearScreen();
  c.setTextColour(14);
  c.printAt(6, 31, "Z W I R B E L I X");
  c.printAt(8, 28, "(c) 2026 the Zwirbelix developers");
  c.printAt(10, 22, "Zwirbelix, Am Spielbrett 7, Nirgendwo");
  c.printAt(12, 23, "E-Mail: zwirbelix@example.org");
  sleepSeconds(m, kFarewellSeconds);
  // Leaving by exception runs the destructors on the way up to the handler.
  throw ProgramExit{0};
}

}  // namespace zwirbelix
