// Costs of the two heaviest platform operations: showing a whole changed frame
// in the desktop window (run under an X server, e.g. Xvfb) and a flood fill of
// the whole screen.
#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "host/sdl/sdl_host.h"
#include "platform/canvas.h"
#include "platform/machine.h"

namespace zwirbelix {
namespace {

// Target: under 1 ms a frame at every scale, without the wait for the
// vertical blank; with it, a frame takes one refresh of the display. The
// processor time counts every thread of the process: a GL driver draws on
// threads of its own.
void presentFullFrame(benchmark::State& state) {
  const bool vsync = state.range(1) != 0;
  if (vsync) {
    SDL_ResetHint(SDL_HINT_RENDER_VSYNC);
  } else {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  }
  std::optional<SdlHost> host;
  try {
    SdlOptions options;
    options.scale = ScaleSetting{ScaleMode::whole, static_cast<int>(state.range(0))};
    options.mute = true;
    host.emplace(options);
  } catch (const std::runtime_error& error) {
    state.SkipWithError(error.what());
    return;
  }
  Machine machine(*host);
  for (int i = 0; i < 16; ++i) machine.canvas.fillBox(40 * i, 0, 40 * i + 39, 479, i);
  host->present(machine);
  int frame = 0;
  for (auto _ : state) {
    // Every frame differs: a pixel and a palette entry change, as in a colour cycle.
    ++frame;
    machine.canvas.setPixel(frame % Canvas::kWidth, 240, frame % 16);
    machine.canvas.setPaletteEntry(15, paletteValue(frame % 64, 63, 63));
    host->present(machine);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(presentFullFrame)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"scale", "vsync"})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Target: under 5 ms. Open: nothing but the screen's edges stops it; grid: a
// lattice of dashed border lines every 16 pixels makes many short runs.
void floodFillWholeScreen(benchmark::State& state) {
  Canvas canvas;
  const bool grid = state.range(0) != 0;
  if (grid) {
    // Dashed lines: every cell opens into its neighbours through the gaps.
    for (int x = 0; x < Canvas::kWidth; x += 16) canvas.drawLine(x, 0, x, Canvas::kHeight - 1, 7, 0xFF00);
    for (int y = 0; y < Canvas::kHeight; y += 16) canvas.drawLine(0, y, Canvas::kWidth - 1, y, 7, 0xFF00);
  }
  int fill = 1;
  for (auto _ : state) {
    fill = fill == 1 ? 2 : 1;  // a new colour every time, so every pixel is written again
    canvas.floodFill(12, 12, fill, 7);
    if (canvas.getPixel(630, 470) != fill) {
      state.SkipWithError("the fill did not reach the far corner");
      break;
    }
    benchmark::DoNotOptimize(canvas.pixels());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(floodFillWholeScreen)->Arg(0)->Arg(1)->ArgName("grid")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zwirbelix
