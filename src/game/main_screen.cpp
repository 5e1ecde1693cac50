#include "game/main_screen.h"

#include <array>
#include <string_view>

#include "presentation/lettering.h"

namespace zwirbelix {

namespace {

struct Label {
  std::string_view text;
  int x, y;  // the label's place; its shadow lies one pixel right and down
};
constexpr std::array<Label, 3> kLabels = {{
    {"Zeit", 465, 172},
    {"Name", 465, 236},
    {"Bestzeit", 450, 301},
}};
constexpr int kLabelColour = 14, kLabelEdge = 13, kLabelShadow = 12;

// A time text read from the score file may be short; never cut past its end.
std::string part(const std::string& text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string();
}

}  // namespace

std::string bestTimeText(const std::string& time) { return part(time, 0, 2) + " :" + part(time, 2, 3); }

void showBestEntryAndLabels(Canvas& c, const ScoreTable& table) {
  const ScoreEntry& best = table(1);
  c.printAt(17, 58, best.name);
  c.printAt(21, 58, bestTimeText(best.time));

  c.setTextColour(14);
  for (const Label& label : kLabels) {
    drawShadowedText(c, label.text, label.x, label.y, kLabelShadow, 0, kLabelColour, kLabelEdge);
  }
}

}  // namespace zwirbelix
