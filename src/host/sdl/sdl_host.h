#pragma once
// The desktop host: an SDL window showing the canvas (the video part),
// keyboard and pointer input for the game, the audio device, help and
// captions over the picture, and the processor given away while the game
// waits. The window's own keys: F1 the help, F7 the pegs' symbols, F8
// captions, F9 the sound, F10 the scaling, F11 and Alt+Enter fullscreen, F12
// a screenshot.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_overlay.h"
#include "host/sdl/sdl_pointer.h"
#include "host/sdl/sdl_settings.h"
#include "host/sdl/sdl_support.h"
#include "host/sdl/sdl_video.h"
#include "host/sdl/time_hold.h"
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
  // that file held at start, which the keys' changes update.
  std::string settingsPath;
  Settings remembered;
  std::string screenshotFolder;  // empty: the working folder
  bool captions = false;
  bool firstStartHint = false;  // "F1 help, F8 captions" for a few seconds, remembered as shown
};

class SdlHost : public Host {
 public:
  // Throws std::runtime_error naming the cause when no display can be opened.
  explicit SdlHost(const SdlOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  std::uint64_t nowMicros() override;
  std::int64_t timeOfDayAtStartMicros() override { return timeOfDayAtStart_; }
  std::chrono::year_month_day dateAtStart() override { return dateAtStart_; }
  void pumpEvents(Machine& machine) override;
  void present(Machine& machine) override;
  void idleUntil(Machine& machine, std::uint64_t deadlineMicros) override;
  // The audio device; none when muted or when there is no device.
  pc::AudioSink* audioSink() override { return audio_.get(); }
  void clipStarted(Machine&, std::string_view name, std::uint64_t lengthMicros) override {
    overlay_.clipStarted(name, nowMicros(), lengthMicros);
  }

  void toggleFullscreen();
  void toggleScaleMode();
  void toggleSound();
  // Writes the canvas as the next zwirbelix-NNNN.png and names it on stdout.
  void saveScreenshot(const Canvas& canvas);
  ScaleMode scaleMode() const;
  // The canvas rectangle inside the window, in window pixels.
  SDL_Rect canvasRect() const;

 private:
  // SDL started on a window system a player can see; throws otherwise.
  static std::unique_ptr<SdlLibrary> openDisplay();
  // The counter's time, which goes on while the game's stands still.
  std::uint64_t realMicros() const;
  void onWindowKey(const SDL_KeyboardEvent& key, Machine& machine);
  // Keeps what the player has just changed with the key for the next start.
  void remember(SDL_Keycode key);
  void traceSettings() const;

  // Declared in the order of creation: destroyed in the reverse one.
  std::unique_ptr<SdlLibrary> sdl_;
  std::unique_ptr<SdlVideo> video_;
  bool soundOn_ = true;
  bool pegSymbols_ = false;
  std::string settingsPath_;
  Settings remembered_;
  std::string screenshotFolder_;
  std::uint64_t counterAtStart_ = 0;
  std::int64_t timeOfDayAtStart_ = 0;
  std::chrono::year_month_day dateAtStart_{};
  std::unique_ptr<SdlAudio> audio_;
  SdlKeys keys_;
  std::optional<SdlPointer> pointer_;  // once the window exists
  TimeHold hold_;                      // held while the help is up
  SdlOverlay overlay_;                 // its textures go before the renderer
};

}  // namespace zwirbelix
