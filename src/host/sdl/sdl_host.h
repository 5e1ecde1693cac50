#pragma once
// The desktop host: an SDL window showing the canvas (the video part),
// keyboard and pointer input for the game, the audio device, help, captions
// and notices over the picture, and the processor given away while the game
// waits. The window's own keys are host/shell/window_keys.h's table.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/input/sdl_gamepad.h"
#include "host/sdl/input/sdl_key_play.h"
#include "host/sdl/input/sdl_keys.h"
#include "host/sdl/input/sdl_pointer.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_overlay.h"
#include "host/sdl/sdl_settings.h"
#include "host/sdl/sdl_support.h"
#include "host/sdl/video/sdl_video.h"
#include "host/shell/held_clock.h"
#include "host/shell/pause_control.h"
#include "host/shell/replay/player.h"
#include "host/shell/replay/stepped_time.h"
#include "host/shell/window_notice.h"
#include "platform/host.h"

namespace zwirbelix {

class Canvas;

struct SdlOptions {
  bool fullscreen = false;
  // None: chosen for the desktop. A whole-number factor larger than fits
  // takes the largest that fits.
  std::optional<ScaleSetting> scale;
  bool mute = false;
  bool pegSymbols = false;  // the pegs carry symbols (the machine learns it from the host)
  // Where the settings the keys change are kept (empty: nowhere), and what
  // the start has said is wrong with that file, not to be said again.
  std::string settingsPath;
  std::string settingsTrouble;
  std::string screenshotFolder;       // empty: the working folder
  bool makeScreenshotFolder = false;  // made, parents too, at the first screenshot
  bool captions = false;
  bool firstStartHint = false;  // "F1 help, F8 captions" for a few seconds, remembered as shown
  bool keyboardPlay = false;
  PausePolicy pause = PausePolicy::minimised;
  // A recorded game to play back instead of the player's input; it outlives the host.
  const Replay* replay = nullptr;
  // The game is recorded: its time moves only when it waits (a replay's always does).
  bool recording = false;
};

class SdlHost : public Host {
 public:
  // Throws std::runtime_error naming the cause when no display can be opened.
  explicit SdlHost(const SdlOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // The machine's time: the monotonic clock without the pauses; recording or
  // replaying, that clock's reading when the game last stopped waiting.
  std::uint64_t nowMicros() override;
  std::int64_t timeOfDayAtStartMicros() override { return timeOfDayAtStart_; }
  std::chrono::year_month_day dateAtStart() override { return dateAtStart_; }
  void pumpEvents(Machine& machine) override;
  void present(Machine& machine) override;
  void idleUntil(Machine& machine, std::uint64_t deadlineMicros) override;
  // The next recorded event's moment while a replay plays; otherwise now
  // when a direct move's next step is due, for it waits for no one.
  std::uint64_t nextInputMicros(Machine& machine) override;
  // The audio device; none when muted or when there is no device.
  pc::AudioSink* audioSink() override { return audio_.get(); }
  void clipStarted(Machine&, std::string_view name, std::uint64_t lengthMicros) override {
    overlay_.clipStarted(name, nowMicros(), lengthMicros);
  }

  // On standard error and, for a moment longer than a key's notice, over the window.
  void tell(Machine&, std::string_view line) override;

  ScaleMode scaleMode() const;

 private:
  void toggleFullscreen();
  void toggleScaleMode();
  void toggleSound();
  void toggleKeyboardPlay();
  // A pad's event: its moves, or what it asks of the window.
  void onPadEvent(const SDL_Event& event, Machine& machine);
  // What the overlay shows for the device in use: the help's controls, the pad's highlight.
  void followDevice(const Machine& machine);
  // Writes the canvas as the next zwirbelix-NNNN.png and names it on stdout
  // and, for a moment, in the window.
  void saveScreenshot(const Canvas& canvas);
  // The canvas rectangle inside the window, in window pixels.
  SDL_Rect canvasRect() const;
  // SDL started on a window system a player can see; throws otherwise.
  static std::unique_ptr<SdlLibrary> openDisplay();
  void onWindowKey(const SDL_KeyboardEvent& key, Machine& machine);
  // Size, exposure: the window's events the picture follows.
  void onWindowEvent(const SDL_WindowEvent& window);
  // Notes what an event means for a pause.
  void watchPause(const SDL_Event& event);
  // The next event: polled while the game plays; while it is paused, waited
  // for with the pause's banner up, so the game waits at its checkpoint, its
  // time held and its sound stopped, until the player comes back.
  bool nextEvent(Machine& machine, SDL_Event& event);
  // Starts or ends the hold as the pause (or the window's closing) says.
  void followPause(Machine& machine);
  void endHold();
  // The host's own monotonic clock, pauses included.
  std::uint64_t hostMicros() const;
  // Holds the game's time, and its sound, while the help is up or the game
  // is paused; lets it go on once neither is.
  void holdTime();
  // Keeps what the player has just changed with the key for the next start.
  void remember(WindowAction action);
  void remember(const Settings& changed);
  void traceSettings() const;
  // A replay's own keys (its pace) and the window's; the player's others are not the game's.
  void onReplayKey(const SDL_KeyboardEvent& key, Machine& machine);
  void setReplayPace(int quarters);
  // Feeds the recorded events that are due, and ends the program after the last one's tail.
  void feedReplay(Machine& machine);
  // The live clock's reading of the machine's time, pauses left out, at the replay's pace.
  std::uint64_t liveMicros() const { return clock_.micros(hostMicros()); }
  // idleUntil while the time moves only when the game waits.
  void idleStepped(Machine& machine, std::uint64_t deadlineMicros);
  // How long the host may sleep before the deadline (machine time), an
  // overlay's change or a notice's end; at most a second.
  std::uint64_t sleepMicros(std::uint64_t deadlineMicros);
  // The player's events, taken while the game waits; whether they bring the game anything.
  bool takeInputWaiting(Machine& machine);

  // Declared in the order of creation: destroyed in the reverse one.
  std::unique_ptr<SdlLibrary> sdl_;
  std::unique_ptr<SdlVideo> video_;
  bool soundOn_ = true;
  bool pegSymbols_ = false;
  SettingsFile settingsFile_;
  std::string screenshotFolder_;
  bool makeScreenshotFolder_ = false;
  std::uint64_t counterAtStart_ = 0;
  std::int64_t timeOfDayAtStart_ = 0;
  std::chrono::year_month_day dateAtStart_{};
  std::unique_ptr<SdlAudio> audio_;
  HeldClock clock_;
  PauseControl pause_;
  bool holding_ = false;  // paused: the events only watch for the player's coming back
  WindowNotices notices_;
  SdlKeyPlay keyPlay_;
  std::optional<SdlGamepad> gamepad_;  // once SDL runs
  SdlKeys keys_;
  std::optional<SdlPointer> pointer_;  // once the window exists
  SdlOverlay overlay_;                 // its textures go before the renderer
  const Replay* replay_ = nullptr;
  std::optional<ReplayFeed> feed_;  // while a recorded game plays back
  // Recording or replaying, the game's time is a moment it waited for or one
  // its input was taken in at, as in the headless host: a recording holds
  // every moment the game saw, and its replay meets the same ones.
  bool stepped_ = false;
  SteppedTime steppedTime_;
  bool inIdle_ = false;  // the player's input is taken only while the game waits
  std::uint64_t slowStepsMicros_ = 0;
};

}  // namespace zwirbelix
