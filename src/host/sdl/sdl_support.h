#pragma once
// What every part of the desktop host shares: owning handles for SDL's
// objects, so that whatever was created is destroyed in the right order on
// every path out, and the performance counter read as microseconds.
#include <SDL.h>

#include <cstdint>
#include <memory>

namespace zwirbelix {

template <auto destroy>
struct SdlDestroyer {
  template <typename T>
  void operator()(T* object) const {
    destroy(object);
  }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDestroyer<SDL_DestroyWindow>>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDestroyer<SDL_DestroyRenderer>>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDestroyer<SDL_DestroyTexture>>;
using PixelFormatHandle = std::unique_ptr<SDL_PixelFormat, SdlDestroyer<SDL_FreeFormat>>;

// SDL itself, started with the given subsystems; SDL_Quit when it goes.
class SdlLibrary {
  struct Key {
   private:
    Key() = default;
    friend class SdlLibrary;
  };

 public:
  // Null when SDL does not start; SDL_GetError() says why.
  static std::unique_ptr<SdlLibrary> start(Uint32 subsystems);
  explicit SdlLibrary(Key) {}
  ~SdlLibrary() { SDL_Quit(); }
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// One more subsystem of a running SDL, for as long as it lives.
class SdlSubsystem {
  struct Key {
   private:
    Key() = default;
    friend class SdlSubsystem;
  };

 public:
  // Null when the subsystem does not start.
  static std::unique_ptr<SdlSubsystem> start(Uint32 subsystem);
  SdlSubsystem(Key, Uint32 subsystem) : subsystem_(subsystem) {}
  ~SdlSubsystem() { SDL_QuitSubSystem(subsystem_); }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;

 private:
  Uint32 subsystem_;
};

// A span of the performance counter in microseconds, exact for any span.
inline std::uint64_t counterMicros(std::uint64_t ticks) {
  const std::uint64_t f = SDL_GetPerformanceFrequency();
  return ticks / f * 1'000'000 + ticks % f * 1'000'000 / f;
}

}  // namespace zwirbelix
