#pragma once
// How the window's frames reach the screen. Through a GL renderer where a
// graphics processor draws them; through SDL's software renderer, with no GL
// loaded at all, where the only GL would be a software one: that GL spends
// far more of the processor, the memory and the start-up on a 640 x 480
// picture than copying it does. Told apart without starting GL (which would
// cost what it saves): from the environment, the render nodes and the X
// server's extensions.
#include <SDL.h>

#include <optional>
#include <string>

namespace zwirbelix {

enum class PresentingPath { accelerated, software };

// What the choice is made from.
struct PresentingFacts {
  bool userChoseRenderer = false;     // SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION set
  std::string libglAlwaysSoftware;    // LIBGL_ALWAYS_SOFTWARE
  std::string galliumDriver;          // GALLIUM_DRIVER
  bool renderNodeOpens = false;       // a /dev/dri/renderD* device can be opened
  std::optional<bool> xServerHasDri;  // DRI2 or DRI3 on the X server; none off X11
};

// Empty when the user's own choice stands.
std::optional<PresentingPath> choosePresentingPath(const PresentingFacts& facts);

// The facts of this process and window system; the window tells the X server.
PresentingFacts presentingFacts(SDL_Window* window);

// Sets SDL's hints for the path, before the renderer is made; the user's own
// SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION always win. Returns the
// path chosen, none where the user's choice stands.
std::optional<PresentingPath> usePresentingPath(SDL_Window* window);

// The texture in a format the renderer takes as it is, so that no frame is
// converted on its way.
Uint32 textureFormatFor(SDL_Renderer* renderer, SDL_Window* window);
// With ZW_TRACE_FIRST_FRAME set, the first frame's moment and the path it took.
void traceFirstFrame(const char* path);

}  // namespace zwirbelix
