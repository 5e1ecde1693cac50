// The code, the test whether a row may be submitted, its scoring and the verdict.
#include "game/rules.h"

#include <cmath>
#include <string_view>

#include "game/daily.h"
#include "game/endings.h"
#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "presentation/board_layout.h"
#include "presentation/colours.h"
#include "presentation/peg_symbols.h"
#include "sound/clip_player.h"
#include "sound/cues.h"

namespace zwirbelix {

namespace {

constexpr double kScoringPauseSeconds = 0.2;
constexpr int kLostPauseSeconds = 1;

// Each clip is a step of its own: a tick held back while it played is
// handled right after it, before the next clip starts.
void playStep(Game& g, std::string_view clip) {
  playClip(g.machine, g.sound, clip);
  eventCheckpoint(g.machine);
}

}  // namespace

void generateSecretCode(Machine& m, GameState& s) {
  s.random.seed(clockSeconds(m));
  // The day's code has a generator of its own, seeded by the date: the
  // game's one still follows the clock for everything else.
  Random daily;
  if (m.gameOptions.dailyDate) daily.seedWithText(dailyDateText(*m.gameOptions.dailyDate));
  Random& random = m.gameOptions.dailyDate ? daily : s.random;
  for (int i = 1; i <= 4; ++i) {
    for (;;) {
      const auto c = static_cast<PegColour>(std::floor(random.next() * 7.0) + 1.0);
      bool taken = false;
      for (int j = 1; j <= 4; ++j) taken = taken || s.secretCode(j) == c;
      if (!taken) {
        s.secretCode(i) = c;
        break;
      }
    }
  }
}

bool rowIsValid(const BoardLayout& layout, int row) {
  for (int k = 1; k <= 4; ++k) {
    if (layout.board(row, k).colour == 0) return false;
  }
  for (int k = 1; k <= 3; ++k) {
    for (int j = k + 1; j <= 4; ++j) {
      if (layout.board(row, k).colour == layout.board(row, j).colour) return false;
    }
  }
  return true;
}

RowScore scoreRow(Canvas& canvas, const BoardLayout& layout, const SecretCode& code, int row) {
  RowScore score;
  for (int k = 1; k <= 4; ++k) {
    for (int j = 1; j <= 4; ++j) {
      if (layout.board(row, k).colour == code(j)) {
        ++score.colours;
        const FeedbackSpot& spot = layout.colourFeedback(row, score.colours);
        canvas.floodFill(spot.x, spot.y, kLightRed, kFrameColour);
      }
    }
  }
  for (int k = 1; k <= 4; ++k) {
    if (layout.board(row, k).colour == code(k)) {
      ++score.places;
      const FeedbackSpot& spot = layout.positionFeedback(row, score.places);
      canvas.floodFill(spot.x, spot.y, kLightGreen, kFrameColour);
    }
  }
  return score;
}

void submitRow(Game& g) {
  GameState& s = g.state;
  Machine& m = g.machine;
  if (!rowIsValid(g.layout, s.currentRow)) return;
  // Between steps the clock event may come in; an eventCheckpoint marks each seam.
  // Every ending thrown from here on leaves the pointer hidden.
  const PointerHidden hidden(m, g.mouse);
  eventCheckpoint(m);
  const CheckButton& button = g.layout.checkButtons(s.currentRow);
  g.canvas.floodFill(button.x, button.y, kBlack, kFrameColour);
  g.canvas.xorBlit(button.x, button.y, g.pictures.tickImage);
  eventCheckpoint(m);
  playStep(g, kBeepClip);
  waitSeconds(m, kScoringPauseSeconds);
  const RowScore score = scoreRow(g.canvas, g.layout, s.secretCode, s.currentRow);
  if (m.gameOptions.dailyDate) s.rowScores.push_back(score);
  shapeFeedback(g.canvas, g.layout, s.currentRow, g.pictures.pegSymbols);
  eventCheckpoint(m);
  setMousePosition(g.machine, g.mouse, kPointerHomeX, kPointerHomeY);
  if (const std::string_view clip = kColourMatchClips[static_cast<std::size_t>(score.colours)]; !clip.empty()) {
    playStep(g, clip);
  }
  playStep(g, kPlaceMatchClips[static_cast<std::size_t>(score.places)]);
  if (score.colours == 4 && score.places == 4) {
    playStep(g, kWonClip);
    throw GameOver{Ending::Won};
  }
  if (s.currentRow <= 6) playStep(g, kNextRowClip);
  ++s.currentRow;
  if (s.currentRow == 8) {
    playStep(g, kTooBadClip);
    sleepSeconds(m, kLostPauseSeconds);
    throw GameOver{Ending::LostAllRows};
  }
}

}  // namespace zwirbelix
