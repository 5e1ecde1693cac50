/*
 * Plays a chain of complete games with random keys, clicks and pauses, and checks the game as it
 * goes. Each new Game starts a cycle with a randomly drawn plan. From then on the host's idle hook
 * drives the player: it works out the phase from the game state, the canvas and the last clip, and
 * passes control to that phase's handler, which sends input and may report a failure. What belongs
 * to one cycle lives in c_, while the timing estimates carry over from game to game. A wrapper
 * around the clock event records the board and pointer at the last tick, for the ending's checks
 * to use later.
 */
#include "support/soak_player.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own entry point (its headers do not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// Picks the counter that allocatedBytes uses. The sanitizer replaces the allocator, so the C
// library's own statistics would not describe the program's memory.
#define ZW_SOAK_ASAN 1
#else
#include <malloc.h>
#endif

#include "game/start_up.h"
#include "platform/periodic_event.h"
#include "scores/ranking.h"
#include "scores/score_file.h"
#include "scores/score_record.h"

namespace zwirbelix::test {

namespace {

// A game lasts at most 630 s; the player's pauses around it are bounded too.
constexpr std::uint64_t kCycleBudgetMicros = 20 * 60 * kSecond;

// Bytes the allocator holds for the program right now.
std::int64_t allocatedBytes() {
#ifdef ZW_SOAK_ASAN
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  // Large blocks are mapped separately and are missing from uordblks, so hblkhd has to be added.
  return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

// The steps with a peg under way. A time-over in one of them is compared with the board before the
// move, and the move's hiding of the pointer must be undone.
bool isMove(Step s) { return s == Step::Carrying || s == Step::Falling || s == Step::Bursting; }

// Turns an enumerator into an index for the counters and name tables, so their order must follow
// that of the enum.
template <typename E>
std::size_t at(E e) {
  return static_cast<std::size_t>(e);
}

// Keys that answer nothing at the prompt: letters but Y and N, digits, space,
// Enter, Backspace, Tab, extended keys (0 and a scan code), code page 437
// letters and control characters.
std::vector<std::string> harmlessKeys() {
  std::vector<std::string> keys = {"a", "q", "7",    " ",    "\r",   "\b",   "\t",
                                   "Z", "x", "\x84", "\x94", "\xe1", "\x01", "\x1a"};
  // The leading zero byte is built as a string of length one, because a literal converted from a
  // char pointer would end at it. 'H' gives the two bytes 0 and 'H'.
  for (const char scan : {';', 'H', 'K', 'M', 'P', 'S', 'G'}) keys.push_back(std::string(1, '\0') + scan);
  return keys;
}

}  // namespace

std::uint64_t gSeed = 0;
// Kept outside the player so that tellSeedAndCycle can report it without a player at hand.
// onGameCreated keeps it in step with cycles_.
int gCycle = 0;

// The cycle now being played becomes the cycle count of the suggested replay, so the rerun ends
// with this cycle instead of going on to the full target.
void tellSeedAndCycle() {
  std::fprintf(stderr, "soak: seed %llu, cycle %d; replay with ZW_SOAK_SEED=%llu ZW_SOAK_CYCLES=%d\n",
               static_cast<unsigned long long>(gSeed), gCycle, static_cast<unsigned long long>(gSeed), gCycle);
}

// The seed is altered before use so that the start time does not come from the same random
// sequence as the player's moves. A draw of 45296 seconds gives 45296 / 3600 = 12, 754 % 60 = 34
// and 45296 % 60 = 56, thus "12:34:56".
std::string timeOfDayFor(std::uint64_t seed) {
  std::mt19937_64 rng(seed ^ 0x5eedULL);
  const int seconds = std::uniform_int_distribution<int>(0, 86399)(rng);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

SoakPlayer::SoakPlayer(std::uint64_t seed, int cycles, const std::string& timeOfDay)
    : seed_(seed), target_(cycles), rng_(seed), host_(timeOfDay), machine_(host_), keys_(harmlessKeys()) {
  // As the program runs it, with its card. The clip log tells the player
  // the last clip asked for; it is emptied at every idle, so it never grows.
  machine_.environment.inheritProcess = false;
  machine_.environment.values["BLASTER"] = "A220 I5 D1";
  machine_.logClips = true;
  // One budget more than the cycles may use together, so that the check in onIdle, which can name
  // the cycle, comes before the host's limit. Three cycles of 1200 s get 4800 s.
  host_.setTimeLimit(static_cast<std::uint64_t>(cycles + 1) * kCycleBudgetMicros);
  host_.setIdleHook([this](Machine&) { onIdle(); });
}

int SoakPlayer::run() {
  RunWatch watch;
  watch.gameCreated = [this](Game& g) { onGameCreated(g); };
  const int status = runProgram(machine_, watch);
  // A cycle is normally closed when the next Game appears. The last one has no successor and is
  // closed here.
  if (game_ != nullptr) finishCycle();
  stats_.virtualHours = static_cast<double>(host_.nowMicros()) / kSecond / 3600;
  return status;
}

std::string SoakPlayer::replay() const {
  return "\n  replay with ZW_SOAK_SEED=" + std::to_string(seed_) + " ZW_SOAK_CYCLES=" + std::to_string(cycles_) +
         " (tools/soak " + std::to_string(cycles_) + " " + std::to_string(seed_) + ")";
}

// Throws at the first failure unless keepGoing_ is set. Otherwise it returns, so callers must be
// able to carry on or return by themselves. At most 40 texts are kept, while failureCount_ goes on
// counting.
void SoakPlayer::fail(const std::string& what) {
  if (!keepGoing_) throw SoakFailure{where() + what + replay()};
  if (failures_.size() < 40) failures_.push_back(where() + what);
  ++failureCount_;
}

void SoakPlayer::onGameCreated(Game& g) {
  if (game_ != nullptr) finishCycle();
  ++cycles_;
  gCycle = cycles_;
  if (cycles_ > target_) fatal("a cycle after the last: the prompt's N did not end the program");
  // Both samples are taken at the same point of a cycle, its beginning, so that they can be
  // compared. With a target no higher than kMemoryFirstCycle there would be no two separate cycles
  // to sample.
  if (cycles_ == kMemoryFirstCycle && target_ > kMemoryFirstCycle) memoryFirst_ = allocatedBytes();
  if (cycles_ == target_ && target_ > kMemoryFirstCycle) memoryLast_ = allocatedBytes();
  game_ = &g;
  g.onLoopIdle = [this](IdleLoop loop) { announced_ = loop; };
  // The game's last clip is its own: none yet.
  machine_.clipLog.clear();
  clipName_.clear();
  // Set 0 is none: the score board sets the run as it begins, which tells
  // the player that the board is up.
  g.boardCycle.set = 0;
  // Forgetting the old Game makes wrapClockEvent wrap again even if the new Game happens to lie at
  // the same address.
  wrappedFor_ = nullptr;
  c_ = Cycle{};
  c_.startMicros = now();
  const double p = uniform(0, 1);
  // The limits are cumulative: 42% time over, 28% win, 14% lose, 8% door and 8% Esc. A draw of
  // 0.75 passes the first two limits and is below 0.84, so the plan is Lose.
  c_.plan = p < 0.42   ? Plan::TimeOver
            : p < 0.70 ? Plan::Win
            : p < 0.84 ? Plan::Lose
            : p < 0.92 ? Plan::Door
                       : Plan::Esc;
  c_.aim = static_cast<Step>(uniformInt(0, 5));
  // Three players in ten are slow, with pauses of up to 5 to 40 s between actions; the others stay
  // below 3 s.
  c_.pace = chance(0.3) ? uniform(5, 40) : uniform(0.1, 3);
  c_.winRow = uniformInt(1, 7);
  c_.titleKeyAt = after(uniform(0.05, 4));
}

// Checks the marks that the handlers left in c_ on the way, so it must run before c_ is reset for
// the next game.
void SoakPlayer::finishCycle() {
  if (!c_.clockStarted) fail("the game never started its clock");
  if (!c_.boardSeen) fail("the score board never came");
  if (!c_.promptSeen || !c_.answered) fail("the prompt never came or was never answered");
}

// Recognises the panel by two opposite corners: colour 8 on the corner pixel and colour 2 one
// pixel further in.
bool SoakPlayer::panelOpen() const {
  const Canvas& c = machine_.canvas;
  return c.getPixel(290, 178) == 8 && c.getPixel(324, 212) == 8 && c.getPixel(291, 179) == 2 &&
         c.getPixel(323, 211) == 2;
}

// The order of the tests decides. A running clock wins over whatever clip or board came before,
// and clockStarted, set here as a side effect, later tells a clock that has stopped from one that
// has not started yet.
Phase SoakPlayer::phase() {
  const GameState& s = game_->state;
  if (s.currentRow == 0) return Phase::Title;
  if (machine_.periodic.on) {
    c_.clockStarted = true;
    return Phase::InGame;
  }
  if (!c_.clockStarted) return Phase::StartUp;
  // The clips come before the board's set number, which may still be non-zero when the prompt is
  // spoken or answered.
  if (clipName_ == "aufgehts.wav" || clipName_ == "okay.wav") return Phase::Leaving;
  if (clipName_ == "einneues.wav") return Phase::Prompt;
  if (game_->boardCycle.set != 0) return Phase::Board;
  if (panelOpen()) return Phase::NameEntry;
  return Phase::Ending;
}

// The announcement is used up here, so an idle without a new one counts as neither the input loop
// nor the carrier. clipName_ keeps its old value when no clip was asked for since the last idle.
void SoakPlayer::onIdle() {
  where_ = !announced_ ? std::optional<IdleLoop>() : announced_;
  announced_.reset();
  if (!machine_.clipLog.empty()) clipName_ = machine_.clipLog.back().name;
  machine_.clipLog.clear();
  if (game_ == nullptr) return;
  if (now() - c_.startMicros > kCycleBudgetMicros) {
    fatal("the cycle did not end within " + std::to_string(kCycleBudgetMicros / kSecond) + " s of virtual time");
  }
  // Done before the phase is handled, so the wrapper is in place from the first idle that finds
  // the clock running.
  wrapClockEvent();
  switch (phase()) {
    case Phase::Title: title(); break;
    case Phase::StartUp: break;
    case Phase::InGame: inGame(); break;
    case Phase::Ending: ending(); break;
    case Phase::NameEntry: nameEntry(); break;
    case Phase::Board: board(); break;
    case Phase::Prompt: prompt(); break;
    case Phase::Leaving: break;
  }
  // Kept for onLastTick, which runs between two idles and has to judge by the latest one what the
  // game was doing.
  lastWhere_ = where_;
  lastHeld_ = machine_.periodic.holds > 0;
}

const std::string& SoakPlayer::harmlessKey() {
  return keys_[static_cast<std::size_t>(uniformInt(0, static_cast<int>(keys_.size()) - 1))];
}

void SoakPlayer::oddKey(Moment moment, double probability) {
  if (!chance(probability)) return;
  // Esc gives up; it may wait in the queue only alone, so that it is used
  // up by the input loop or the score board and never answers the prompt.
  const bool esc = machine_.periodic.on && machine_.keyboard.queue.empty() && c_.plan != Plan::TimeOver && chance(0.01);
  press(esc ? std::string("\x1b") : harmlessKey());
  ++stats_.oddKeys[at(moment)];
}

// No idle lies between press and release, so the game cannot see the button held. It learns of the
// click from the driver's record of the press.
void SoakPlayer::click(int x, int y, int buttons) {
  machine_.pc.mouse.moveTo(x, y);
  machine_.pc.mouse.setButtons(buttons);
  machine_.pc.mouse.setButtons(0);
}

void SoakPlayer::wander(double probability) {
  if (chance(probability)) machine_.pc.mouse.moveBy(uniformInt(-40, 40), uniformInt(-40, 40));
}

void SoakPlayer::title() {
  wander(0.05);
  if (!c_.titleKey && now() >= c_.titleKeyAt && machine_.keyboard.queue.empty()) {
    c_.titleKey = true;
    press(chance(0.1) ? std::string("\x1b") : harmlessKey());
    if (chance(0.2)) press(harmlessKey());  // left for the input loop
  }
}

// The time at which the handler will be called with clockTicks at 62, provided each call raises it
// by one. At clockTicks 60 the next expiry handles 60, so the last tick is (62 - 60) = 2 periods
// after it.
std::uint64_t SoakPlayer::lastTickMicros() const {
  const PeriodicEvent& ev = machine_.periodic;
  const std::int64_t due = ev.nextExpiryTick + (62 - game_->state.clockTicks) * std::int64_t{ev.periodTicks};
  return machine_.microsOfTick(due);
}

void SoakPlayer::wrapClockEvent() {
  if (wrappedFor_ == game_ || !machine_.periodic.on || !machine_.periodic.handler) return;
  wrappedFor_ = game_;
  // A copy of the game's handler, taken before it is replaced. Calling periodic.handler from
  // inside the wrapper would call the wrapper again.
  auto inner = machine_.periodic.handler;
  machine_.periodic.handler = [this, inner] {
    // The player looks before the game's own handler runs, while board and pointer are still as
    // the tick found them.
    if (game_->state.clockTicks == 62) onLastTick();
    inner();
  };
}

void SoakPlayer::onLastTick() {
  const pc::MouseDriver& mouse = machine_.pc.mouse;
  // During a move the pointer is held to a single line, so equal limits mean that a peg is under
  // way.
  const bool confined = mouse.rangeY().min == mouse.rangeY().max;
  Step step;
  if (confined) {
    step = bursting() ? Step::Bursting : lastWhere_ == IdleLoop::Carrier ? Step::Carrying : Step::Falling;
  } else {
    // Without a move, a held clock at the last idle means a clip, then the input loop means
    // waiting, and what remains is a pause.
    step = lastHeld_ ? Step::Clip : lastWhere_ == IdleLoop::Input ? Step::Waiting : Step::Pause;
  }
  c_.timeOver = true;
  c_.step = step;
  c_.depthAtTick = mouse.hideDepth();
  ++stats_.lastTickSteps[at(step)];
  // The board as it stands, for the reveal to be compared with; a move in
  // flight compares with the board before it began.
  if (!isMove(step)) {
    const Canvas& c = machine_.canvas;
    settled_.assign(c.pixels(), c.pixels() + Canvas::kWidth * Canvas::kHeight);
  } else {
    // The canvas now contains a peg in flight, so the copy made by moveBegins is used instead.
    settled_ = moveStart_;
  }
}

void SoakPlayer::inGame() {
  // Stops changing once the clock is off, so endingOf can still tell the door's clip from others
  // after the ending has played its own.
  c_.lastGameClip = clipName_;
  if (!c_.tableTaken) {
    // Copied before this game can enter its own result, because boardBegins has to rank the result
    // against the table as it was.
    c_.tableAtStart = game_->scoreTable;
    c_.tableTaken = true;
  }
  // Whole days are compared, not times of day: a start at 23:58 and a present time of 00:03 give
  // different day numbers.
  if (machine_.absoluteTicks() / kTicksPerDay != machine_.absoluteTicksAt(c_.startMicros) / kTicksPerDay) {
    c_.crossedMidnight = true;
  }
  const pc::MouseDriver& mouse = machine_.pc.mouse;
  if (where_ == IdleLoop::Input) {
    // In the input loop the pointer must be visible and free to move; the carrier below must have
    // it hidden exactly once and held to one line.
    if (mouse.hideDepth() != 0 || mouse.confined()) {
      fail("the input loop waits with the pointer hidden " + std::to_string(mouse.hideDepth()) + " times" +
           (mouse.confined() ? " and held" : ""));
    }
    if (c_.inMove) landed();
    if (c_.submitClickAt != 0) {
      // A running average that gives a new measurement one fifth of the weight: an estimate of 2.0
      // s and a verdict of 3.0 s give 0.8 * 2.0 + 0.2 * 3.0 = 2.2 s. steerLastTick aims with it.
      verdictEstimate_ = 0.8 * verdictEstimate_ + 0.2 * static_cast<double>(now() - c_.submitClickAt) / kSecond;
      c_.submitClickAt = 0;
    }
    inputLoop();
  } else if (where_ == IdleLoop::Carrier) {
    if (mouse.hideDepth() != 1 || mouse.rangeY().min != mouse.rangeY().max) {
      fail("the carrier waits with the pointer hidden " + std::to_string(mouse.hideDepth()) + " times" +
           (mouse.rangeY().min != mouse.rangeY().max ? " and free" : ""));
    }
    if (!c_.inMove) moveBegins();
    carrier();
  } else {
    // A fall, a burst, a clip or a pause.
    const Moment moment = c_.inMove ? (bursting() ? Moment::Bursting : Moment::Falling) : Moment::Clip;
    // Limited to moves and to clips that hold the clock, so a plain pause gets no key here.
    if (c_.inMove || machine_.periodic.holds > 0) oddKey(moment, 0.04);
    wander(0.03);
    // A click now is read when the game next looks: perhaps on the tray.
    if (chance(0.003)) click(uniformInt(0, 639), uniformInt(0, 479), uniformInt(1, 2));
  }
}

void SoakPlayer::moveBegins() {
  const GameState& s = game_->state;
  c_.inMove = true;
  // The board before the move: the carried peg taken off again.
  Canvas before = machine_.canvas;
  const Hole& top = game_->layout.board(7, s.carrierColumn);
  // Drawing the same image a second time with XOR cancels the first: 5 ^ 3 = 6 and 6 ^ 3 = 5. The
  // work is done on a copy, so the game's canvas stays untouched.
  before.xorBlit(top.x, top.y - 47, game_->pictures.pegImages(s.pickedColour));
  moveStart_.assign(before.pixels(), before.pixels() + Canvas::kWidth * Canvas::kHeight);
}

// Learns from the finished move how long falls and bursts take. For a burst, the expected fall is
// subtracted from the measured time, with at least 0.1 s left so that the estimate stays positive.
// A plain fall of 5 rows in 1.5 s counts as 0.3 s a row.
void SoakPlayer::landed() {
  c_.inMove = false;
  if (c_.dropClickAt == 0) return;
  const double seconds = static_cast<double>(now() - c_.dropClickAt) / kSecond;
  const double fall = rowEstimate_ * c_.dropRows;
  if (c_.dropBursts) {
    ++stats_.bursts;
    burstEstimate_ = 0.8 * burstEstimate_ + 0.2 * std::max(0.1, seconds - fall);
  } else if (c_.dropRows > 0) {
    rowEstimate_ = 0.8 * rowEstimate_ + 0.2 * seconds / c_.dropRows;
  }
  c_.dropClickAt = 0;
}

// Clicks the tray and notes where the peg should go; carrier() does the rest at later idles. With
// dropAt at kNever the peg stays in the hand until the clock ends the game.
void SoakPlayer::startPick(int colour, int column, std::uint64_t dropAt) {
  const ColourButton& b = game_->layout.colourButtons(colour);
  click(b.x + uniformInt(0, 28), b.y + uniformInt(0, 28), 1);
  c_.carryIntent = true;
  c_.carryColumn = column;
  c_.dropAt = dropAt;
}

void SoakPlayer::submit() {
  const CheckButton& b = game_->layout.checkButtons(game_->state.currentRow);
  click(uniformInt(310, 330), b.y + uniformInt(-2, 18), 1);
  c_.submitClickAt = now();
}

std::array<int, 4> SoakPlayer::codeOf() const {
  const GameState& s = game_->state;
  return {s.secretCode(1), s.secretCode(2), s.secretCode(3), s.secretCode(4)};
}

// Draws four different colours out of seven, 840 possible rows, and draws again if the row happens
// to be the code, which would win by accident.
std::array<int, 4> SoakPlayer::wrongRow() {
  const std::array<int, 4> code = codeOf();
  for (;;) {
    std::array<int, 7> colours{1, 2, 3, 4, 5, 6, 7};
    std::shuffle(colours.begin(), colours.end(), rng_);
    const std::array<int, 4> row{colours[0], colours[1], colours[2], colours[3]};
    if (row != code) return row;
  }
}

// Returns a hole from 1 to 4, or 0 when the row matches the pattern. An empty hole has colour 0,
// which no pattern contains, so it counts as wrong.
int SoakPlayer::firstWrongHole() const {
  const GameState& s = game_->state;
  for (int k = 1; k <= 4; ++k) {
    if (game_->layout.board(s.currentRow, k).colour != c_.pattern[static_cast<std::size_t>(k - 1)]) return k;
  }
  return 0;
}

// Takes one action per call: a random peg, the next peg of the pattern, or the check button once
// the row is right. The pattern is drawn once per row; with winRow 3, rows 1 and 2 get wrong rows
// and row 3 the code. A mistaken peg is put right later, because firstWrongHole finds it again.
void SoakPlayer::playTowardPattern(double mistakes) {
  GameState& s = game_->state;
  if (c_.patternRow != s.currentRow) {
    c_.patternRow = s.currentRow;
    c_.pattern = c_.plan == Plan::Win && s.currentRow == c_.winRow ? codeOf() : wrongRow();
  }
  const double think = uniform(0.05, c_.pace);
  if (chance(mistakes)) {
    startPick(uniformInt(1, 7), uniformInt(1, 4), after(think));
  } else if (const int k = firstWrongHole(); k != 0) {
    startPick(c_.pattern[static_cast<std::size_t>(k - 1)], k, after(think));
  } else {
    submit();
  }
  c_.nextActAt = after(uniform(0.05, c_.pace));
}

void SoakPlayer::inputLoop() {
  GameState& s = game_->state;
  wander(0.05);
  if (now() < c_.nextActAt) return;
  switch (c_.plan) {
    case Plan::Win:
    case Plan::Lose: playTowardPattern(0.1); break;
    case Plan::Door:
    case Plan::Esc:
      if (c_.giveUpAt == kNever) c_.giveUpAt = after(uniform(0, 120));
      if (now() >= c_.giveUpAt) {
        if (c_.plan == Plan::Door) {
          click(uniformInt(480, 506), uniformInt(100, 145), 1);
        } else {
          press("\x1b");
        }
        // Nothing more is done in the input loop after giving up, so no further move can get in
        // the way of the ending.
        c_.nextActAt = kNever;
      } else {
        playTowardPattern(0.1);
      }
      break;
    case Plan::TimeOver: steerLastTick(s); break;
  }
}

void SoakPlayer::steerLastTick(GameState& s) {
  const std::uint64_t last = lastTickMicros();
  // The number of rows a dropped peg falls: 7 while row 1 is being filled, 1 for row 7.
  const int rows = 8 - s.currentRow;
  const double fall = rowEstimate_ * rows;
  // The final action is chosen once per game, at a time counted back from the last tick so that
  // the tick should fall into the wanted step.
  if (!c_.aimSet) {
    c_.aimSet = true;
    c_.pattern = wrongRow();
    c_.patternRow = s.currentRow;
    const auto before = [&](double seconds) { return last - static_cast<std::uint64_t>(seconds * kSecond); };
    switch (c_.aim) {
      case Step::Waiting: break;
      case Step::Carrying:
        c_.final = Cycle::Final::Pick;
        c_.finalAt = before(uniform(0.3, 5));
        c_.finalDropAt = kNever;
        break;
      case Step::Falling:
        c_.final = Cycle::Final::Pick;
        // Dropped less than one fall before the tick, so the peg should still be in the air when
        // it comes.
        c_.finalDropAt = before(uniform(0, 1) * fall);
        break;
      case Step::Bursting:
        c_.final = Cycle::Final::Pick;
        // The fall must be over but the burst not: with a fall of 1.5 s and a burst of 1 s, the
        // drop lies 1.5 to 2.5 s before the tick.
        c_.finalDropAt = before(fall + uniform(0, 1) * burstEstimate_);
        break;
      case Step::Clip:
        if (chance(0.8)) {
          c_.final = Cycle::Final::Submit;
          c_.finalAt = before(uniform(0, 1) * verdictEstimate_);
        } else {  // the tray's click
          c_.final = Cycle::Final::Pick;
          c_.finalAt = before(uniform(0, 0.15));
          c_.finalDropAt = kNever;
        }
        break;
      case Step::Pause:
        if (chance(0.7)) {
          c_.final = Cycle::Final::Door;
          c_.finalAt = before(uniform(0, 0.45));
        } else {  // the scoring pause after the beep
          c_.final = Cycle::Final::Submit;
          c_.finalAt = before(uniform(0.1, 0.5));
        }
        break;
    }
    // Where the drop time is what matters, the pick comes 0.3 to 2 s earlier to leave time for
    // carrying the peg to its column.
    if (c_.finalDropAt != kNever) c_.finalAt = c_.finalDropAt - static_cast<std::uint64_t>(uniform(0.3, 2) * kSecond);
  }
  const bool needsRow = c_.final == Cycle::Final::Submit;
  const bool needsPeg = c_.aim == Step::Bursting;
  bool rowHasPeg = false;
  for (int k = 1; k <= 4; ++k) rowHasPeg = rowHasPeg || game_->layout.board(s.currentRow, k).colour != 0;
  // A final submit needs the whole row filled as planned, and a burst needs a peg to land on; the
  // other aims need no preparation.
  const bool prepared = needsRow ? firstWrongHole() == 0 : !needsPeg || rowHasPeg;
  // Pegs are prepared only with more than 20 s to spare, so that a preparing move does not run
  // into the final one.
  if (!prepared && now() + 20 * kSecond < c_.finalAt) {
    if (needsRow) {
      startPick(c_.pattern[static_cast<std::size_t>(firstWrongHole() - 1)], firstWrongHole(), after(uniform(0.1, 1)));
    } else {
      startPick(c_.pattern[0], 1, after(uniform(0.1, 1)));
    }
    c_.nextActAt = after(uniform(0.5, 3));
    return;
  }
  if (c_.finalDone || c_.final == Cycle::Final::None || now() < c_.finalAt) return;
  c_.finalDone = true;
  switch (c_.final) {
    case Cycle::Final::Pick: {
      // Onto the peg already there for a burst, else onto an empty hole.
      int column = uniformInt(1, 4);
      for (int k = 1; k <= 4; ++k) {
        // Both sides are true for a burst onto a peg, both false for a fall into an empty hole.
        // The last match wins: with pegs in holes 1 and 3, a burst picks 3 and a fall picks 4.
        // Without a match the random column stands.
        if ((game_->layout.board(s.currentRow, k).colour != 0) == (c_.aim == Step::Bursting)) column = k;
      }
      startPick(uniformInt(1, 7), column, c_.finalDropAt);
      break;
    }
    case Cycle::Final::Submit: submit(); break;
    case Cycle::Final::Door: click(uniformInt(480, 506), uniformInt(100, 145), 1); break;
    case Cycle::Final::None: break;
  }
}

void SoakPlayer::carrier() {
  GameState& s = game_->state;
  pc::MouseDriver& mouse = machine_.pc.mouse;
  oddKey(Moment::Carrying, 0.01);
  if (!c_.carryIntent) {  // a pick the player did not plan: a stray click
    c_.carryIntent = true;
    c_.carryColumn = uniformInt(1, 4);
    c_.dropAt = after(uniform(0.1, 2));
  }
  // Moves one column per idle and looks again at the next, since a column is 33 pixels wide and
  // the step is 33 to 50.
  if (s.carrierColumn != c_.carryColumn) {
    const int step = uniformInt(33, 50);
    mouse.moveBy(s.carrierColumn < c_.carryColumn ? step : -step, uniformInt(-5, 5));
    return;
  }
  if (now() >= c_.dropAt) {
    c_.carryIntent = false;
    // Time, rows and target are noted before the click, because landed() needs them after the game
    // has changed the board.
    c_.dropClickAt = now();
    c_.dropRows = 8 - s.currentRow;
    c_.dropBursts = game_->layout.board(s.currentRow, s.carrierColumn).colour != 0;
    click(mouse.x(), mouse.y(), 2);
    return;
  }
  if (chance(0.05)) mouse.moveBy(uniformInt(-20, 20), 0);  // a shaky hand, short of a column
}

// Compares the four places above row 7 with the peg pictures of the code; a single differing pixel
// makes the answer false.
bool SoakPlayer::codeShown() const {
  const GameState& s = game_->state;
  for (int i = 1; i <= 4; ++i) {
    const Hole& top = game_->layout.board(7, i);
    if (machine_.canvas.captureImage(top.x, top.y - 47, top.x + 28, top.y - 47 + 28) !=
        game_->pictures.pegImages(s.secretCode(i))) {
      return false;
    }
  }
  return true;
}

// Describes how the canvas differs from the board kept by onLastTick, or returns an empty string.
// Two areas are left out: a fixed rectangle and the strip above row 7 where the code pegs appear.
// The bounds start inside out, so the first differing pixel sets all four.
std::string SoakPlayer::boardDifference() const {
  const std::uint8_t* now = machine_.canvas.pixels();
  int differ = 0, x1 = Canvas::kWidth, y1 = Canvas::kHeight, x2 = -1, y2 = -1;
  for (int y = 0; y < Canvas::kHeight; ++y) {
    for (int x = 0; x < Canvas::kWidth; ++x) {
      if (x >= 452 && x <= 516 && y >= 190 && y <= 208) continue;
      const Hole& top = game_->layout.board(7, 1);
      if (y >= top.y - 47 && y <= top.y - 47 + 28 && x >= top.x && x <= game_->layout.board(7, 4).x + 28) continue;
      const std::size_t i = static_cast<std::size_t>(y * Canvas::kWidth + x);
      if (now[i] == settled_[i]) continue;
      ++differ;
      x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
  }
  if (differ == 0) return "";
  return std::to_string(differ) + " pixels differ within (" + std::to_string(x1) + ", " + std::to_string(y1) + ") - (" +
         std::to_string(x2) + ", " + std::to_string(y2) + ")";
}

void SoakPlayer::ending() {
  const pc::MouseDriver& mouse = machine_.pc.mouse;
  if (c_.timeOver && !c_.pointerChecked && clipName_ == "hierdie.wav") {
    c_.pointerChecked = true;
    // A move the clock broke off is undone: the pointer is as a finished move leaves it.
    const int expected = c_.depthAtTick - (isMove(c_.step) ? 1 : 0);
    // Carrying hides the pointer once, so a depth of 1 at the tick must be 0 now; a tick while
    // waiting at depth 0 expects 0 as well.
    if (mouse.confined() || mouse.hideDepth() != expected) {
      fail(std::string("time over while ") + kStepNames[at(c_.step)] + ": in the ending the pointer is hidden " +
           std::to_string(mouse.hideDepth()) + " times (" + std::to_string(expected) + " expected)" +
           (mouse.confined() ? " and held to (" + std::to_string(mouse.rangeX().min) + ".." +
                                   std::to_string(mouse.rangeX().max) + ", " + std::to_string(mouse.rangeY().min) + ")"
                             : ""));
    }
  }
  if (clipName_ == "hierdie.wav" || c_.revealEverShown) {
    const bool shown = codeShown();
    // Compared at the idle where the code changes from not shown to shown, not at later ones.
    // revealShown then follows the current state, and checkReveal needs it to be true at the end.
    if (shown && !c_.revealShown && c_.timeOver) c_.revealDifference = boardDifference();
    c_.revealShown = shown;
    c_.revealEverShown = c_.revealEverShown || shown;
    if (shown) oddKey(Moment::Reveal, 0.01);
  } else if (machine_.periodic.holds > 0) {
    oddKey(Moment::Clip, 0.02);
  }
  wander(0.03);
}

// Runs once per game, at the first idle of the name entry or, without one, when the score board
// begins. A won game is passed over.
void SoakPlayer::checkReveal() {
  const GameState& s = game_->state;
  if (s.gameWon) return;
  if (!c_.revealShown) fail("the reveal did not end with the code shown exactly");
  if (c_.timeOver && !c_.revealDifference.empty()) {
    fail(std::string("time over while ") + kStepNames[at(c_.step)] +
         ": the revealed board is not the board the last tick found: " + c_.revealDifference);
  }
}

void SoakPlayer::nameEntry() {
  if (!c_.nameEntry) {
    checkReveal();
    c_.nameEntry = true;
    c_.nameMovesWanted = uniformInt(0, 24);
    c_.nameNextAt = after(uniform(0, 1));
    ++stats_.nameEntries;
  }
  oddKey(Moment::NameEntry, 0.01);
  if (now() < c_.nameNextAt) return;
  c_.nameNextAt = after(uniform(0.02, 0.8));
  pc::MouseDriver& mouse = machine_.pc.mouse;
  // Once the wanted number of moves is used up, this holds at each later turn, so the right click
  // is repeated until the panel is gone.
  if (c_.nameMoves++ >= c_.nameMovesWanted) {
    click(mouse.x(), mouse.y(), 2);  // Ok
    return;
  }
  const int what = uniformInt(0, 9);
  // Six turns in ten move sideways by 13 to 60 pixels, three click the left button, and one just
  // trembles by up to 5 pixels.
  if (what < 6) {
    mouse.moveBy(uniformInt(0, 1) == 0 ? -uniformInt(13, 60) : uniformInt(13, 60), uniformInt(-10, 10));
  } else if (what < 9) {
    click(mouse.x(), mouse.y(), 1);
  } else {
    mouse.moveBy(uniformInt(-5, 5), uniformInt(-5, 5));
  }
}

void SoakPlayer::board() {
  if (!c_.boardSeen) {
    c_.boardSeen = true;
    boardBegins();
    c_.boardKeyAt = after(uniform(0, 3));
  }
  wander(0.02);
  if (!c_.boardKey && now() >= c_.boardKeyAt && machine_.keyboard.queue.empty()) {
    c_.boardKey = true;
    press(harmlessKey());
  }
}

// The order matters: a win counts before anything else, and a time-over counts as such even in row
// 8. The last clip heard in the game separates the door from Esc.
Ending SoakPlayer::endingOf() const {
  const GameState& s = game_->state;
  if (s.gameWon) return Ending::Won;
  if (c_.timeOver) return Ending::TimeOver;
  if (s.currentRow == 8) return Ending::LostAllRows;
  return c_.lastGameClip == "torauf.wav" ? Ending::Door : Ending::Esc;
}

void SoakPlayer::boardBegins() {
  const GameState& s = game_->state;
  if (!c_.nameEntry) checkReveal();
  ++stats_.endings[at(endingOf())];
  if (c_.crossedMidnight) ++stats_.midnightGames;
  const bool placed =
      rankingPlace(c_.tableAtStart, gameTimeText(s.elapsedMinutes, s.elapsedSeconds), s.gameWon, s.currentRow) > 0;
  // A name entry must come exactly when the result earns a place, so both a missing and an
  // unexpected one are failures.
  if (placed != c_.nameEntry) {
    fail(std::string(kEndingNames[at(endingOf())]) +
         (placed ? ": placed, but no name entry came" : ": not placed, yet a name entry came"));
  }
  stats_.placed += placed;
  checkScoreFile();
}

// Expects the file in the current directory to match the game's table record by record and to be
// in ranking order. A wrong size ends the check at once, as the records could not be cut out
// reliably.
void SoakPlayer::checkScoreFile() {
  std::ifstream in(kScoreFileName, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  if (!in.good() && !in.eof()) fail("the score file cannot be read");
  if (bytes.size() != static_cast<std::size_t>(kScoreFileBytes)) {
    fail("the score file holds " + std::to_string(bytes.size()) + " bytes");
    return;
  }
  int lastOutcome = 1;
  std::string lastTime;
  for (int k = 1; k <= kScoreRecords; ++k) {
    // Records are counted from 1 but cut from offset 0, so record 1 starts at byte 0 and record 2
    // at kScoreRecordBytes.
    const std::string record = bytes.substr(static_cast<std::size_t>((k - 1) * kScoreRecordBytes), kScoreRecordBytes);
    if (record != scoreRecord(game_->scoreTable(static_cast<std::size_t>(k)))) {
      fail("record " + std::to_string(k) + " of the file is \"" + record + "\", the board shows \"" +
           scoreRecord(game_->scoreTable(static_cast<std::size_t>(k))) + "\"");
      return;
    }
    const int outcome = numericValue(record.substr(24, 1)) == 1 ? 1 : 0;
    const std::string time = normalizeTimeText(record.substr(17, 5));
    // Wins stand before losses, and within one outcome the times may not fall; equal times pass.
    // An outcome of 1 after 0 fails, while 0 after 1 passes whatever the times.
    if (outcome > lastOutcome || (outcome == lastOutcome && k > 1 && time < lastTime)) {
      fail("the score file is out of order at record " + std::to_string(k) + ":\n" + bytes);
      return;
    }
    lastOutcome = outcome;
    lastTime = time;
  }
  ++stats_.scoreChecks;
}

void SoakPlayer::prompt() {
  if (!c_.promptSeen) {
    c_.promptSeen = true;
    c_.answerAt = after(uniform(0, 3));
  }
  wander(0.02);
  if (c_.answered || now() < c_.answerAt) return;
  c_.answered = true;
  // Up to two keys that must not count as an answer go into the queue ahead of the real one.
  for (int n = uniformInt(0, 2); n > 0; --n) press(harmlessKey());
  // Y leads to another Game and so to the next cycle. In the last cycle N or Esc must end the
  // program; if a Game still appears, onGameCreated stops the run.
  if (cycles_ < target_) {
    press(chance(0.5) ? "y" : "Y");
  } else {
    const int how = uniformInt(0, 2);
    press(how == 0 ? "n" : how == 1 ? "N" : "\x1b");
  }
}

}  // namespace zwirbelix::test
