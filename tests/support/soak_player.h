#pragma once
// The soak test's player: the whole program on the headless host, cycle after
// cycle, played from a seeded generator. Keys and clicks come at odd moments,
// the last clock tick is steered into every kind of step, and every cycle is
// checked: the ending's board and code, the pointer, the score file.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "scores/score_table.h"

namespace zwirbelix::test {

inline constexpr std::uint64_t kSecond = 1'000'000;
inline constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
inline constexpr int kMemoryFirstCycle = 101;  // measured when 100 whole cycles lie behind

// What the game was doing when its last clock tick came in.
enum class Step { Waiting, Carrying, Falling, Bursting, Clip, Pause };
inline constexpr std::array<const char*, 6> kStepNames{
    "waiting in the input loop", "carrying", "falling", "bursting", "playing a clip", "pausing"};

// Where a key came in while something else went on.
enum class Moment { Carrying, Falling, Bursting, Clip, NameEntry, Reveal };
inline constexpr std::array<const char*, 6> kMomentNames{"carrying", "falling",    "bursting",
                                                         "clip",     "name entry", "reveal"};

enum class Ending { Won, LostAllRows, Door, Esc, TimeOver };
inline constexpr std::array<const char*, 5> kEndingNames{"won", "lost after seven rows", "door", "Esc", "time over"};

enum class Plan { Win, Lose, Door, Esc, TimeOver };

enum class Phase { Title, StartUp, InGame, Ending, NameEntry, Board, Prompt, Leaving };

struct SoakFailure {
  std::string what;
};

// The cycle a sanitizer report or a crash belongs to.
extern std::uint64_t gSeed;
extern int gCycle;
void tellSeedAndCycle();

// The time of day a seed's run starts at, HH:MM:SS.
std::string timeOfDayFor(std::uint64_t seed);

struct Stats {
  std::array<int, 5> endings{};
  std::array<int, 6> lastTickSteps{};
  std::array<int, 6> oddKeys{};
  int nameEntries = 0;
  int placed = 0;
  int bursts = 0;
  int midnightGames = 0;
  int scoreChecks = 0;
  double virtualHours = 0;
};

class SoakPlayer {
 public:
  SoakPlayer(std::uint64_t seed, int cycles, const std::string& timeOfDay);

  // Runs every cycle; returns the program's exit status.
  int run();
  int cycles() const { return cycles_; }
  // The host and machine it plays on, for a test that watches or records the run.
  HeadlessHost& host() { return host_; }
  Machine& machine() { return machine_; }
  void keepGoing() { keepGoing_ = true; }
  const std::vector<std::string>& failures() const { return failures_; }
  int failureCount() const { return failureCount_; }
  const Stats& stats() const { return stats_; }
  std::optional<std::int64_t> memoryAtFirst() const { return memoryFirst_; }
  std::optional<std::int64_t> memoryAtLast() const { return memoryLast_; }

 private:
  // Everything the player knows of one cycle.
  struct Cycle {
    Plan plan = Plan::Win;
    Step aim = Step::Waiting;
    std::uint64_t startMicros = 0;
    bool clockStarted = false;
    bool titleKey = false;
    std::uint64_t titleKeyAt = 0;
    double pace = 1;  // the longest think between two moves, seconds
    std::uint64_t nextActAt = 0;
    int winRow = 7;
    std::uint64_t giveUpAt = kNever;
    int patternRow = 0;
    std::array<int, 4> pattern{};
    ScoreTable tableAtStart;
    bool tableTaken = false;
    // The peg being carried: where it goes and when it drops.
    bool carryIntent = false;
    int carryColumn = 1;
    std::uint64_t dropAt = kNever;
    bool inMove = false;
    // The steered last tick.
    bool aimSet = false;
    bool finalDone = false;
    std::uint64_t finalAt = kNever;
    enum class Final { None, Pick, Submit, Door } final = Final::None;
    int finalColumn = 1;
    std::uint64_t finalDropAt = kNever;
    // Timings, for the estimates.
    std::uint64_t dropClickAt = 0;
    int dropRows = 0;
    bool dropBursts = false;
    std::uint64_t submitClickAt = 0;
    // The last tick as it came in.
    bool timeOver = false;
    Step step = Step::Waiting;
    int depthAtTick = 0;
    bool pointerChecked = false;
    bool revealShown = false;    // the code slots showed the code at the last idle
    bool revealMatches = false;  // and the rest of the board as it stood
    bool revealEverShown = false;
    std::string revealDifference;
    std::string lastGameClip;
    bool crossedMidnight = false;
    // After the game.
    bool nameEntry = false;
    int nameMoves = 0, nameMovesWanted = 0;
    std::uint64_t nameNextAt = 0;
    bool boardSeen = false;
    std::uint64_t boardKeyAt = kNever;
    bool boardKey = false;
    bool promptSeen = false;
    std::uint64_t answerAt = kNever;
    bool answered = false;
  };
  std::uint64_t now() { return host_.nowMicros(); }
  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  int uniformInt(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  bool chance(double p) { return uniform(0, 1) < p; }
  std::uint64_t after(double seconds) { return now() + static_cast<std::uint64_t>(std::max(0.0, seconds) * kSecond); }

  std::string where() const { return "seed " + std::to_string(seed_) + ", cycle " + std::to_string(cycles_) + ": "; }
  std::string replay() const;

  // A fault: ends the run, or with ZW_SOAK_KEEP_GOING is counted and the run goes on.
  void fail(const std::string& what);
  [[noreturn]] void fatal(const std::string& what) { throw SoakFailure{where() + what + replay()}; }

  // --- Cycles ---------------------------------------------------------------

  void onGameCreated(Game& g);
  void finishCycle();

  // --- Phases ---------------------------------------------------------------

  bool panelOpen() const;
  Phase phase();
  void onIdle();

  // --- Input ----------------------------------------------------------------

  void press(const std::string& key) { machine_.keyboard.press(key); }
  const std::string& harmlessKey();
  void oddKey(Moment moment, double probability);
  void click(int x, int y, int buttons);
  void wander(double probability);

  // --- Title ----------------------------------------------------------------

  void title();

  // --- The game -------------------------------------------------------------

  std::uint64_t lastTickMicros() const;

  // Keeps the game's clock event, calling it after a look at the step it interrupts.
  void wrapClockEvent();

  // From the burst's first fragment to its last the move holds the hole it cleared.
  bool bursting() const { return game_->move.clearedRow != 0; }

  void onLastTick();
  void inGame();
  void moveBegins();
  void landed();
  void startPick(int colour, int column, std::uint64_t dropAt);
  void submit();
  std::array<int, 4> codeOf() const;

  // Four different colours, not the code.
  std::array<int, 4> wrongRow();

  // The first hole of the current row that does not hold the pattern's colour.
  int firstWrongHole() const;

  // Toward the row's pattern: the next peg, a mistake now and then, or the submit.
  void playTowardPattern(double mistakes);
  void inputLoop();

  // Prepares the board for the aimed step, then acts so that the last tick
  // falls into it.
  void steerLastTick(GameState& s);
  void carrier();

  // --- After the game -------------------------------------------------------

  bool codeShown() const;

  // The board against the one the last tick found, leaving out the time bar
  // and box and the code's slots.
  std::string boardDifference() const;
  void ending();
  void checkReveal();
  void nameEntry();
  void board();
  Ending endingOf() const;
  void boardBegins();

  // The file holds ten records, exactly the table the board shows, in the
  // ranking's order: won games first, then lost ones, each by time.
  void checkScoreFile();
  void prompt();

  std::uint64_t seed_;
  int target_;
  std::mt19937_64 rng_;
  HeadlessHost host_;
  Machine machine_;
  std::vector<std::string> keys_;

  Game* game_ = nullptr;
  Game* wrappedFor_ = nullptr;
  int cycles_ = 0;
  Cycle c_;
  std::optional<IdleLoop> announced_, where_, lastWhere_;
  std::string clipName_;  // the last clip the game asked for
  bool lastHeld_ = false;
  std::vector<std::uint8_t> moveStart_, settled_;
  // What the player has learnt of the game's pace.
  double rowEstimate_ = 0.1, burstEstimate_ = 0.8, verdictEstimate_ = 3.0;

  Stats stats_;
  bool keepGoing_ = false;
  std::vector<std::string> failures_;
  int failureCount_ = 0;
  std::optional<std::int64_t> memoryFirst_, memoryLast_;
};

}  // namespace zwirbelix::test
