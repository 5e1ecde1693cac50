/*
 * Runs the whole program on a second thread and lets a test steer it, with the two strictly taking
 * turns. The test sets a condition in done_ and hands the turn over; the game runs until an idle
 * at which the condition holds, then gives the turn back and sleeps inside onIdle. Because one
 * side waits while the other works, the test can read the game's state and canvas or change its
 * mouse and keyboard without holding the mutex. startAt must come first, and input given between
 * runs is seen by the game only once the next run begins.
 */
#include "support/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "game/endings.h"
#include "game/start_up.h"
#include "platform/clock.h"
#include "sound/embedded_clips.h"
#include "support/golden.h"

namespace zwirbelix::test {

namespace {

// Thrown into the game thread when the test is over, so the game unwinds and
// the thread ends whatever state the game was in.
struct ScenarioOver {};

constexpr std::uint64_t kMicros = 1'000'000;
// Four hours of the host's time. In microseconds that is 14,400,000,000, too much for 32 bits,
// hence the 64-bit cast where it is set.
constexpr double kRunawaySeconds = 4 * 3600.0;

}  // namespace

Scenario::Scenario() = default;

Scenario::~Scenario() { stop(); }

// Ends a game that is still asleep in onIdle by waking it with abort_ set, which makes it throw
// ScenarioOver. The join comes after the turn has returned, when the thread has nothing left but
// to finish. Without a thread, or on a second call, it does nothing.
void Scenario::stop() {
  if (!thread_.joinable()) return;
  if (!ended_) {
    std::unique_lock lock(mutex_);
    abort_ = true;
    turn_ = Turn::Game;
    changed_.notify_all();
    waitFor(Turn::Test, lock);
  }
  thread_.join();
}

Scenario& Scenario::startAt(const std::string& timeOfDay) {
  if (thread_.joinable()) throw std::logic_error("the scenario has already started");
  host_ = std::make_unique<HeadlessHost>(timeOfDay);
  machine_ = std::make_unique<Machine>(*host_);
  machine_->environment.inheritProcess = false;
  machine_->environment.values["BLASTER"] = "A220 I5 D1";
  machine_->gameOptions = gameOptions_;
  host_->setTimeLimit(static_cast<std::uint64_t>(kRunawaySeconds * kMicros));
  host_->setIdleHook([this](Machine&) { onIdle(); });
  // True at once, so startAt returns at the program's first idle. It has to be set before the
  // thread starts.
  done_ = [] { return true; };
  thread_ = std::thread([this] { gameThread(); });
  handOver(Turn::Game);
  if (failure_) std::rethrow_exception(failure_);
  return *this;
}

// Body of the game thread. It waits for its first turn, runs the program to its end and hands the
// turn back for good. Exceptions are kept in failure_ for the test's thread to rethrow, as one
// that left this function would terminate the process.
void Scenario::gameThread() {
  {
    std::unique_lock lock(mutex_);
    waitFor(Turn::Game, lock);
  }
  try {
    RunWatch watch;
    // game_ follows the game most recently created, and games_ counts them. The loop's
    // announcement is only stored here; onIdle uses it.
    watch.gameCreated = [this](Game& g) {
      game_ = &g;
      ++games_;
      g.onLoopIdle = [this](IdleLoop loop) { announced_ = loop; };
    };
    exitStatus_ = runProgram(*machine_, watch);
  } catch (const ScenarioOver&) {
  } catch (...) {
    failure_ = std::current_exception();
  }
  // Cleared before the turn goes back, so that game() throws instead of returning a game whose run
  // is over. ended_ too must be set by then, because the test looks at it as soon as it wakes.
  game_ = nullptr;
  ended_ = true;
  std::unique_lock lock(mutex_);
  turn_ = Turn::Test;
  changed_.notify_all();
}

// Called by the host on the game thread at each idle. It updates what conditions may ask about
// (where_, tickTimes_), then runs the watcher, then asks the condition, so both see the current
// idle.
void Scenario::onIdle() {
  // The loop's announcement holds for the idle that follows it, and only that one.
  where_ = !announced_ ? Where::Elsewhere : *announced_ == IdleLoop::Input ? Where::Input : Where::Carrier;
  announced_.reset();
  // Ticks are noticed at idles, so the time stored is that of the idle, and several ticks between
  // two idles give one entry. A count back at 0 is remembered but not recorded.
  if (game_ != nullptr && game_->state.clockTicks != seenTicks_) {
    seenTicks_ = game_->state.clockTicks;
    if (seenTicks_ != 0) tickTimes_.push_back(now());
  }
  if (watcher_ && game_ != nullptr && !abort_) watcher_();
  if (!abort_ && done_ && done_()) {
    std::unique_lock lock(mutex_);
    turn_ = Turn::Test;
    changed_.notify_all();
    waitFor(Turn::Game, lock);
  }
  // Tested after the wait, since stop sets abort_ while the game sleeps there. The flag stays set,
  // so any later idle throws again.
  if (abort_) throw ScenarioOver{};
}

// The predicate covers a notification sent before the wait began as well as spurious wake-ups. The
// caller must hold the lock.
void Scenario::waitFor(Turn turn, std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return turn_ == turn; });
}

void Scenario::handOver(Turn to) {
  std::unique_lock lock(mutex_);
  turn_ = to;
  changed_.notify_all();
  waitFor(to == Turn::Game ? Turn::Test : Turn::Game, lock);
}

// Lets the game run until done holds at an idle. The condition is not asked before the game moves
// on, so even one that already holds costs a step to the next idle. The limit counts the host's
// time, not real time, and throws when passed.
Scenario& Scenario::runUntil(const std::function<bool()>& done, double limitSeconds) {
  if (!thread_.joinable()) throw std::logic_error("the scenario has not started");
  if (ended_) throw std::runtime_error("the program has already ended");
  const double limit = now() + limitSeconds;
  bool timedOut = false;
  done_ = [&] {
    if (now() > limit) timedOut = true;
    return timedOut || done();
  };
  handOver(Turn::Game);
  // The condition refers to locals of this call and must not outlive it.
  done_ = nullptr;
  if (failure_) std::rethrow_exception(failure_);
  if (ended_) throw std::runtime_error("the program ended before the condition held");
  if (timedOut) throw std::runtime_error("the condition did not hold within the time limit");
  return *this;
}

Scenario& Scenario::runFor(double seconds) {
  const double until = now() + seconds;
  // The limit lies one second beyond the goal, so an idle that lands a little late still counts:
  // from 10 s, runFor(5) waits for 15 s and gives up after 16 s.
  return runUntil([&] { return now() >= until; }, seconds + 1);
}

Scenario& Scenario::untilInputLoop() {
  return runUntil([this] { return where_ == Where::Input; });
}

Scenario& Scenario::untilClockOff() {
  return runUntil([this] { return !machine_->periodic.on; });
}

int Scenario::untilProgramEnds(double limitSeconds) {
  if (!ended_) {
    try {
      // This condition never holds, so runUntil always leaves by an exception. If the program has
      // ended, that is the expected outcome and is dropped; otherwise the time limit was passed
      // and the error goes on to the test.
      runUntil([] { return false; }, limitSeconds);
    } catch (const std::runtime_error&) {
      if (!ended_) throw;
    }
  }
  if (failure_) std::rethrow_exception(failure_);
  return exitStatus_;
}

Scenario& Scenario::pressKey(const std::string& key) {
  machine_->keyboard.press(key);
  return *this;
}

Scenario& Scenario::moveTo(int x, int y) {
  machine_->pc.mouse.moveTo(x, y);
  return *this;
}

Scenario& Scenario::moveBy(int dx, int dy) {
  machine_->pc.mouse.moveBy(dx, dy);
  return *this;
}

Scenario& Scenario::hold(int buttons) {
  machine_->pc.mouse.setButtons(buttons);
  return *this;
}

// The game does not run between the three steps; it meets them together when the next run starts.
Scenario& Scenario::click(int x, int y, int buttons) { return moveTo(x, y).hold(buttons).hold(0); }

Scenario& Scenario::untilCarrying() {
  return runUntil([this] { return where_ == Where::Carrier; }, 30);
}

Scenario& Scenario::pickColour(int colour) {
  const ColourButton& button = game().layout.colourButtons(colour);
  return click(button.x + 14, button.y + 14).untilCarrying();
}

// Moves in steps of 33 pixels and waits after each until the column has changed, reading the
// position afresh every time. Already being in the column moves nothing.
Scenario& Scenario::carryTo(int column) {
  if (column < 1 || column > 4) throw std::invalid_argument("no column " + std::to_string(column));
  while (state().carrierColumn != column) {
    const int from = state().carrierColumn;
    moveBy(column < from ? -33 : 33, 0);
    runUntil([this, from] { return where_ == Where::Carrier && state().carrierColumn != from; }, 30);
  }
  return *this;
}

Scenario& Scenario::nudge(int dx) { return moveBy(dx, 0).untilCarrying(); }

Scenario& Scenario::drop() {
  // Clicks where the mouse already is, so the drop itself does not shift the carrier.
  click(machine_->pc.mouse.x(), machine_->pc.mouse.y(), 2);
  return runUntil([this] { return where_ == Where::Input || !machine_->periodic.on; }, 60);
}

Scenario& Scenario::fillRow(const std::array<int, 4>& colours) {
  // Columns count from 1 and the array from 0: colours[0] goes to column 1.
  for (int k = 1; k <= 4; ++k) place(colours[static_cast<std::size_t>(k - 1)], k);
  return *this;
}

Scenario& Scenario::submitRow() {
  const CheckButton& button = game().layout.checkButtons(state().currentRow);
  click(320, button.y + 8);
  // The periodic clock going off ends the wait too, for a check after which the game does not come
  // back to its input loop.
  return runUntil([this] { return where_ == Where::Input || !machine_->periodic.on; }, 60);
}

Game& Scenario::game() {
  if (game_ == nullptr) throw std::logic_error("no game is running");
  return *game_;
}

// Reads the result off the screen, not from the game's state. Each comparison adds 0 or 1, so both
// counts lie between 0 and 4.
Scenario::Feedback Scenario::feedback(int row) {
  const BoardLayout& s = game().layout;
  Feedback lit;
  for (int k = 1; k <= 4; ++k) {
    // At the point scoring fills from: a hollow square shows its colour there too.
    lit.colours += canvas().getPixel(s.colourFeedback(row, k).x, s.colourFeedback(row, k).y) == 12;
    lit.places += canvas().getPixel(s.positionFeedback(row, k).x, s.positionFeedback(row, k).y) == 10;
  }
  return lit;
}

// Samples one pixel line through the middle of the box that timeShown compares, giving 0 to 63.
int Scenario::redColumns() {
  int red = 0;
  for (int x = 453; x <= 515; ++x) red += canvas().getPixel(x, 199) == 4;
  return red;
}

// Compares the picture 47 pixels above each hole of row 7 with the peg of the secret code; one
// difference is enough for false.
bool Scenario::codeShown() {
  const GameState& s = state();
  for (int i = 1; i <= 4; ++i) {
    const Hole& top = game().layout.board(7, i);
    const Image slot = canvas().captureImage(top.x, top.y - 47, top.x + 28, top.y - 47 + 28);
    if (slot != game().pictures.pegImages(s.secretCode(i))) return false;
  }
  return true;
}

// Draws the expected time on a canvas of its own and compares just that box, so the rest of the
// screen does not matter.
bool Scenario::timeShown(int minutes, int seconds) {
  Canvas expected;
  expected.fillBox(453, 191, 515, 207, 0);
  expected.printAt(13, 58, elapsedTimeText(minutes, seconds));
  return canvas().captureImage(453, 191, 515, 207) == expected.captureImage(453, 191, 515, 207);
}

double Scenario::gameSeconds() { return secondsBetween(state().gameStartSeconds, clockSeconds(*machine_)); }

// A mismatch is a non-fatal failure: the test goes on, and the result lets it decide whether to.
bool Scenario::matches(const std::string& golden) {
  const ::testing::AssertionResult result = matchesGolden(canvas(), golden);
  if (!result) ADD_FAILURE() << result.message();
  return result;
}

// mark is an earlier length of the clip log; one at or past its end gives an empty list.
Scenario::Clips Scenario::clipsSince(std::size_t mark) const {
  Clips names;
  for (std::size_t i = mark; i < machine_->clipLog.size(); ++i) names.push_back(machine_->clipLog[i].name);
  return names;
}

std::vector<Scenario::ClipAt> Scenario::clipTimesSince(std::size_t mark) const {
  std::vector<ClipAt> clips;
  for (std::size_t i = mark; i < machine_->clipLog.size(); ++i) {
    const ClipRecord& record = machine_->clipLog[i];
    clips.push_back({record.name, static_cast<double>(record.startMicros) / kMicros});
  }
  return clips;
}

// Length from the clip's size less 44 bytes, capped at 32767 samples: 22,266 bytes leave 22,222
// samples, about 1 s, and no clip counts for more than about 1.47 s.
double Scenario::clipSeconds(std::string_view name) {
  constexpr double kSamplesPerSecond = 1'000'000.0 / 45;  // the card's rate for 22000
  for (const EmbeddedClip& clip : embeddedClips()) {
    if (clip.name == name)
      return static_cast<double>(std::min<std::size_t>(clip.bytes.size() - 44, 32767)) / kSamplesPerSecond;
  }
  throw std::invalid_argument("no clip " + std::string(name));
}

double Scenario::now() const { return static_cast<double>(host_->nowMicros()) / kMicros; }

}  // namespace zwirbelix::test
