#pragma once
// The desktop host: an SDL window showing the canvas with integer scaling,
// keyboard input for the key queue, and the processor given away while the
// game waits.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/sdl_pointer.h"
#include "host/sdl/sdl_support.h"
#include "platform/host.h"

namespace zwirbelix {

struct SdlOptions {
  bool fullscreen = false;
  int scale = 0;  // 0, or larger than fits: the largest integer scale that fits the desktop
  bool mute = false;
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

  int scale() const { return scale_; }
  void toggleFullscreen();
  // The canvas rectangle inside the window, in window pixels.
  SDL_Rect canvasRect() const;

 private:
  // SDL started on a window system a player can see; throws otherwise.
  static std::unique_ptr<SdlLibrary> openDisplay();
  // The wanted scale (0: none), or the largest whole one that fits the desktop.
  static int chooseScale(int wanted);
  // The window, its renderer and the texture the canvas goes to, shown.
  void createWindow();
  void onWindowKey(const SDL_KeyboardEvent& key);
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
  bool keepsFrame_ = false;  // the renderer's picture outlasts a present
  int scale_ = 1;
  bool fullscreen_ = false;
  std::uint64_t counterAtStart_ = 0;
  std::int64_t timeOfDayAtStart_ = 0;
  std::chrono::year_month_day dateAtStart_{};
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  bool mustRedraw_ = true;
  bool presentedOnce_ = false;
  std::vector<std::uint32_t> band_;  // texels of the rows on their way to the texture
  std::unique_ptr<SdlAudio> audio_;
  SdlKeys keys_;
  std::optional<SdlPointer> pointer_;  // once the window exists
};

}  // namespace zwirbelix
