// The program's spine: the start-up of a run, the main sequence that every
// ending unwinds to, and the fresh start after "Y".
#include "game/start_up.h"

#include <memory>

#include "game/board_input.h"
#include "game/clock_event.h"
#include "game/endings.h"
#include "game/main_screen.h"
#include "game/rules.h"
#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/periodic_event.h"
#include "platform/unwind.h"
#include "presentation/board.h"
#include "presentation/board_layout.h"
#include "presentation/peg_animation.h"
#include "presentation/pictures.h"
#include "presentation/title_screen.h"
#include "scores/score_file.h"
#include "sound/card_settings.h"
#include "sound/clip_player.h"
#include "sound/driver.h"

namespace zwirbelix {

namespace {

constexpr int kClockEventSeconds = 10;
constexpr int kFullVolume = 15;

// Whatever way a run is left, the machine's clock event must no longer reach
// its Game, which is about to be discarded.
struct ClockEventRelease {
  Machine& machine;
  ~ClockEventRelease() {
    periodicEventOff(machine);
    setPeriodicEvent(machine, kClockEventSeconds, nullptr);
  }
};

void runEnding(Game& g, Ending how) {
  if (how == Ending::Won) {
    wonEnding(g);
  } else {
    endGame(g);
  }
}

// One run: start-up, the game, its ending, the score board and the prompt.
// Leaves by Restart or ProgramExit.
void runOnce(Machine& m, const RunWatch& watch) {
  ClockEventRelease release{m};
  auto game = std::make_unique<Game>(m);
  if (watch.gameCreated) watch.gameCreated(*game);
  Ending how{};
  try {
    startUp(*game);
    inputLoop(*game);
    return;
  } catch (const GameOver& over) {
    how = over.how;
  }
  if (watch.gameEnding) watch.gameEnding(*game);
  // The ending leaves by a restart or the end of the program, never by returning.
  struct Finished {
    const RunWatch& watch;
    const Game& game;
    ~Finished() {
      if (watch.gameFinished) watch.gameFinished(game);
    }
  } finished{watch, *game};
  // The clock's last tick may have abandoned a peg move halfway.
  takeBackMove(m, game->mouse, game->pictures, game->layout, game->move);
  runEnding(*game, how);
}

}  // namespace

void startUp(Game& g) {
  GameState& s = g.state;
  Machine& m = g.machine;
  g.canvas.resetCanvas();
  s.random.seed(clockSeconds(m));
  buildInterruptStub(g.machine, g.mouse);
  SoundCard& card = g.sound.card;
  readBlasterSettings(m, card.dmaChannel, card.basePort, card.irq);
  setSpeaker(m, card, true);
  std::int16_t right = kFullVolume, left = kFullVolume;
  masterVolume(m, card, right, left, false);
  createSoundBuffer(g.sound);
  showTitleScreen(m, g.cycling);
  g.canvas.resetCanvas();
  g.pictures = loadGameGraphics(g.canvas, m.display.pegSymbols);
  g.layout = drawBoard(g.canvas, g.pictures);
  generateSecretCode(m, s);
  loadScoreTable(m, g.scoreTable);
  s.currentRow = 1;
  showBestEntryAndLabels(g.canvas, g.scoreTable);
  playClip(g.machine, g.sound, kTitleClip);
  playClip(g.machine, g.sound, kByMeClip);
  g.canvas.setTextColour(15);
  s.gameStartSeconds = clockSeconds(m);
  setPeriodicEvent(m, kClockEventSeconds, [&g] { onClockTick(g); });
  periodicEventOn(m);
  setMousePosition(g.machine, g.mouse, kPointerHomeX, kPointerHomeY);
  showMousePointer(g.machine, g.mouse);
}

void restart(Game&) { throw Restart{}; }

int runProgram(Machine& machine, const RunWatch& watch) {
  try {
    for (;;) {
      try {
        runOnce(machine, watch);
        // The prompt ends only in a restart or the end of the program.
        return 0;
      } catch (const Restart&) {
      }
    }
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace zwirbelix
