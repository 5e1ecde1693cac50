#include "support/scenario.h"

#include <cstdlib>
#include <stdexcept>

namespace zwirbelix::test {

namespace {

// Thrown into the game thread when the test is over, so the game unwinds and
// the thread ends whatever state the game was in.
struct ScenarioOver {};

constexpr std::uint64_t kMicros = 1'000'000;
constexpr double kRunawaySeconds = 4 * 3600.0;

}  // namespace

Scenario::Scenario() {
  oldDir_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "zwirbelix-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a working directory");
  dir_ = pattern;
  std::filesystem::current_path(dir_);
}

Scenario::~Scenario() {
  if (thread_.joinable()) {
    if (!ended_) {
      std::unique_lock lock(mutex_);
      abort_ = true;
      turn_ = Turn::Game;
      changed_.notify_all();
      waitFor(Turn::Test, lock);
    }
    thread_.join();
  }
  std::error_code ignored;
  std::filesystem::current_path(oldDir_, ignored);
  std::filesystem::remove_all(dir_, ignored);
}

Scenario& Scenario::startAt(const std::string& timeOfDay) {
  if (thread_.joinable()) throw std::logic_error("the scenario has already started");
  host_ = std::make_unique<HeadlessHost>(timeOfDay);
  machine_ = std::make_unique<Machine>(*host_);
  machine_->environment.inheritProcess = false;
  machine_->environment.values["BLASTER"] = "A220 I5 D1";
  host_->setTimeLimit(static_cast<std::uint64_t>(kRunawaySeconds * kMicros));
  host_->setIdleHook([this](Machine&) { onIdle(); });
  done_ = [] { return true; };
  thread_ = std::thread([this] { gameThread(); });
  handOver(Turn::Game);
  if (failure_) std::rethrow_exception(failure_);
  return *this;
}

void Scenario::gameThread() {
  {
    std::unique_lock lock(mutex_);
    waitFor(Turn::Game, lock);
  }
  try {
    RunWatch watch;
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
  game_ = nullptr;
  ended_ = true;
  std::unique_lock lock(mutex_);
  turn_ = Turn::Test;
  changed_.notify_all();
}

void Scenario::onIdle() {
  // The loop's announcement holds for the idle that follows it, and only that one.
  where_ = !announced_ ? Where::Elsewhere : *announced_ == IdleLoop::Input ? Where::Input : Where::Carrier;
  announced_.reset();
  if (!abort_ && done_ && done_()) {
    std::unique_lock lock(mutex_);
    turn_ = Turn::Test;
    changed_.notify_all();
    waitFor(Turn::Game, lock);
  }
  if (abort_) throw ScenarioOver{};
}

void Scenario::waitFor(Turn turn, std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return turn_ == turn; });
}

void Scenario::handOver(Turn to) {
  std::unique_lock lock(mutex_);
  turn_ = to;
  changed_.notify_all();
  waitFor(to == Turn::Game ? Turn::Test : Turn::Game, lock);
}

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
  done_ = nullptr;
  if (failure_) std::rethrow_exception(failure_);
  if (ended_) throw std::runtime_error("the program ended before the condition held");
  if (timedOut) throw std::runtime_error("the condition did not hold within the time limit");
  return *this;
}

Scenario& Scenario::runFor(double seconds) {
  const double until = now() + seconds;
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

Game& Scenario::game() {
  if (game_ == nullptr) throw std::logic_error("no game is running");
  return *game_;
}

double Scenario::now() const { return static_cast<double>(host_->nowMicros()) / kMicros; }

}  // namespace zwirbelix::test
