#pragma once
// The browser host: the canvas goes to an HTML canvas, keys and the pointer
// come from the page's event handlers (web/input.js keeps them until the
// game asks), the sound card plays through WebAudio, and the game's blocking
// waits give the browser its turn through ASYNCIFY.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/shell/captions.h"
#include "host/shell/direct_moves.h"
#include "host/shell/held_clock.h"
#include "host/shell/key_play.h"
#include "host/shell/replay/player.h"
#include "host/shell/replay/stepped_time.h"
#include "host/web/page_pointer.h"
#include "platform/host.h"

namespace zwirbelix {

class WebAudio;

struct WebOptions {
  // Negative: the local time of day and date when the host starts. Tests fix
  // them so that the hidden code is known.
  std::int64_t timeOfDayMicros = -1;
  std::chrono::year_month_day date{};
  // A shared game to play back: its start and its input; the page's is left out.
  const Replay* replay = nullptr;
};

class WebHost : public Host {
 public:
  explicit WebHost(const WebOptions& options);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  std::uint64_t nowMicros() override;
  std::int64_t timeOfDayAtStartMicros() override { return timeOfDayAtStart_; }
  std::chrono::year_month_day dateAtStart() override { return dateAtStart_; }
  void pumpEvents(Machine& machine) override;
  // A replay's next event; while a direct move has a step to make, at once.
  std::uint64_t nextInputMicros(Machine& machine) override;
  void present(Machine& machine) override;
  void idleUntil(Machine& machine, std::uint64_t deadlineMicros) override;
  pc::AudioSink* audioSink() override;
  void beginSharedFileUpdate() override;
  void endSharedFileUpdate() override;
  void clipStarted(Machine& machine, std::string_view name, std::uint64_t lengthMicros) override;
  // In the page's notice area, after a notice that stays, and on the console.
  void tell(Machine& machine, std::string_view line) override;

  // The held clock as it reads now, pauses left out: the game's time
  // (nowMicros) catches up with it whenever the game waits.
  std::uint64_t liveMicros() const;

  // A move asked for by the page (its touch strip), made a step at a time
  // at the following pumps; false when it means nothing on the screen then.
  bool directMove(Machine& machine, const DirectMove& move);

 private:
  void followPointer(Machine& machine);
  void pressGameKey(Machine& machine, int key);  // a character below 256, else 256 and the scan code
  // The keys the page kept for keyboard play, each its or, left alone, the game's.
  void takePlayKeys(Machine& machine);
  // The page hears what the player can do whenever it changes.
  void tellPlay(const Machine& machine);
  std::uint64_t hostMicros() const;
  // The player's input since the last look, fed to the machine: true when
  // any of it reached the game.
  bool takePageInput(Machine& machine);
  // While the page is paused (a hidden tab, the Pause button) the game's
  // time stands still and the game waits here until the page goes on.
  void holdWhilePaused();
  void showTold(std::string_view line);
  // The page's input taken and dropped while a replay plays.
  void dropPageInput();

  double startMs_ = 0;
  HeldClock clock_;
  // The game's time: it moves only when the game waits, as on the headless host.
  SteppedTime steppedTime_;
  double lastYieldMs_ = 0;
  std::int64_t timeOfDayAtStart_ = 0;
  std::chrono::year_month_day dateAtStart_{};
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  std::vector<std::uint32_t> rgba_;  // the frame as the page's canvas takes it
  std::unique_ptr<WebAudio> audio_;
  Captions captions_;
  // The save now under way went on without the score table's lock.
  bool lockWaitedOut_ = false;

  const Replay* replay_ = nullptr;
  std::optional<ReplayFeed> feed_;
  bool toldReplayDone_ = false;

  PagePointer pointer_;
  DirectMoves moves_;
  KeyPlay keyPlay_;
  struct Told {
    PlayScreen screen = PlayScreen::other;
    int row = 0, carried = 0, letterUnder = 0;  // the strip's places move with the letter under the magnifier
    bool rowFull = false, symbols = false;
    int rowColours = 0;  // a decimal digit a hole, the first hole's first
    bool operator==(const Told&) const = default;
  };
  std::optional<Told> toldPlay_;
  std::uint64_t drawnChanges_ = ~std::uint64_t{0};
  struct Drawn {
    bool visible = false;
    int x = 0, y = 0;
    std::uint32_t outline = 0, fill = 0;
    bool operator==(const Drawn&) const = default;
  } drawn_;
};

}  // namespace zwirbelix
