#pragma once
// The desktop host: an SDL window showing the canvas, sharp at a whole
// number of window pixels a canvas pixel or fitted to the window's size,
// keyboard input for the key queue, and the processor given away while the
// game waits. The window's own keys: F6 keyboard play, F9 the sound, F10 the
// scaling, F11 and Alt+Enter fullscreen, F12 a screenshot, Pause a pause.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/key_play.h"
#include "host/sdl/pause_control.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_pointer.h"
#include "host/sdl/sdl_settings.h"
#include "host/sdl/sdl_support.h"
#include "host/sdl/window_notice.h"
#include "platform/held_clock.h"
#include "platform/host.h"

namespace zwirbelix {

class Canvas;

struct SdlOptions {
  bool fullscreen = false;
  // None: chosen for the desktop. A whole-number factor larger than fits
  // takes the largest that fits.
  std::optional<ScaleSetting> scale;
  bool mute = false;
  // Where the settings the keys change are kept (empty: nowhere), and what
  // that file held at start, which the keys' changes update.
  std::string settingsPath;
  Settings remembered;
  std::string screenshotFolder;       // empty: the working folder
  bool makeScreenshotFolder = false;  // made, parents too, at the first screenshot
  bool keyboardPlay = false;
  PausePolicy pause = PausePolicy::minimised;
};

class SdlHost : public Host {
 public:
  // Throws std::runtime_error naming the cause when no display can be opened.
  explicit SdlHost(const SdlOptions& options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // The machine's time: the monotonic clock without the pauses.
  std::uint64_t nowMicros() override;
  std::int64_t timeOfDayAtStartMicros() override { return timeOfDayAtStart_; }
  std::chrono::year_month_day dateAtStart() override { return dateAtStart_; }
  void pumpEvents(Machine& machine) override;
  void present(Machine& machine) override;
  void idleUntil(Machine& machine, std::uint64_t deadlineMicros) override;
  // The audio device; none when muted or when there is no device.
  pc::AudioSink* audioSink() override { return audio_.get(); }

  void toggleFullscreen();
  void toggleScaleMode();
  void toggleSound();
  void toggleKeyboardPlay();
  // Writes the canvas as the next zwirbelix-NNNN.png and names it on stdout
  // and, for a moment, in the window.
  void saveScreenshot(const Canvas& canvas);
  ScaleMode scaleMode() const;
  // The canvas rectangle inside the window, in window pixels.
  SDL_Rect canvasRect() const;

 private:
  // SDL started on a window system a player can see; throws otherwise.
  static std::unique_ptr<SdlLibrary> openDisplay();
  // The window's size and the scaling a window takes when none is chosen.
  void chooseWindow(const std::optional<ScaleSetting>& wanted);
  // The window's size in the given mode.
  SDL_Point windowSize(ScaleMode mode) const;
  // The window, its renderer and the texture the canvas goes to, shown.
  void createWindow();
  void onWindowKey(const SDL_KeyboardEvent& key, Machine& machine);
  // Size, exposure: the window's events the picture follows.
  void onWindowEvent(const SDL_WindowEvent& window);
  // Notes what an event means for a pause.
  void watchPause(const SDL_Event& event);
  // Paused: the game waits here, its time held and its sound stopped, until
  // the player comes back.
  void holdWhilePaused(Machine& machine);
  // The host's own monotonic clock, pauses included.
  std::uint64_t hostMicros() const;
  // Keeps what the player has just changed with the key for the next start.
  void remember(SDL_Keycode key);
  void traceSettings() const;
  // Chooses how the canvas fills the window's present size.
  void fitCanvas();
  // Whether the canvas leaves bands of the window uncovered.
  bool letterboxed() const;

  // Declared in the order of creation: destroyed in the reverse one.
  std::unique_ptr<SdlLibrary> sdl_;
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle texture_;
  PixelFormatHandle texelFormat_;
  // Fit's picture scaled up by a whole number, on its way to the exact size.
  TextureHandle prescaled_;
  bool keepsFrame_ = false;  // the renderer's picture outlasts a present
  bool rendersToTextures_ = false;
  int maxTextureSize_ = 0;  // 0: no limit
  int scale_ = 1;           // the window's whole-number factor
  SDL_Point fitWindow_{};   // the window's size for fit
  ScaleMode windowedDefault_ = ScaleMode::whole;
  std::optional<ScaleSetting> chosenScale_;  // the player's choice; none: the default
  int chosenFactor_ = 0;                     // the whole-number factor chosen, kept through fit
  bool fitting_ = false;                     // the canvas goes to fitRect_
  SDL_Rect fitRect_{};                       // in renderer output pixels
  int prescale_ = 1;
  bool fullscreen_ = false;
  bool soundOn_ = true;
  std::string settingsPath_;
  Settings remembered_;
  std::string screenshotFolder_;
  bool makeScreenshotFolder_ = false;
  std::uint64_t counterAtStart_ = 0;
  std::int64_t timeOfDayAtStart_ = 0;
  std::chrono::year_month_day dateAtStart_{};
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  bool mustRedraw_ = true;
  bool presentedOnce_ = false;
  std::vector<std::uint32_t> band_;           // texels of the rows on their way to the texture
  std::vector<std::uint32_t> prescaledBand_;  // the same rows scaled up, where no texture takes drawing
  std::unique_ptr<SdlAudio> audio_;
  HeldClock clock_;
  PauseControl pause_;
  WindowNotices notices_;
  std::uint64_t shownNotices_ = ~std::uint64_t{0};
  KeyPlay keyPlay_;
  // F10 may size the window to its mode once, while the player has not.
  SDL_Point givenSize_{};
  bool windowIsPlayers_ = false;
  SdlKeys keys_;
  std::optional<SdlPointer> pointer_;  // once the window exists
};

}  // namespace zwirbelix
