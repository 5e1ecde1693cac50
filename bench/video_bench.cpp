// What writing the whole picture into the window's pixels costs at the sizes
// players have, the palette changed (every row written): a picture of wide
// bars, and one whose every pixel differs from the next (every mixed window
// pixel mixes two colours).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/sdl/video/picture_scaler.h"

namespace zwirbelix {
namespace {

// Target: well under 1 ms a frame at every size.
void scaleWholePicture(benchmark::State& state) {
  const Size window{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
  const bool fit = state.range(2) != 0;
  const bool noise = state.range(3) != 0;
  PictureScaler scaler(window, fit);
  std::vector<std::uint8_t> frame(640 * 480);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    frame[i] = static_cast<std::uint8_t>((noise ? i * 2654435761u >> 13 : i % 640 / 40 + i / 640 / 30) & 15);
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.w * window.h));
  const PixelRows out{reinterpret_cast<std::uint8_t*>(pixels.data()), window.w * 4};
  PixelLut lut{};
  std::uint32_t n = 0;
  for (auto _ : state) {
    ++n;
    for (std::size_t i = 0; i < lut.size(); ++i) lut[i] = (static_cast<std::uint32_t>(i) * 0x102030u + n) & 0xFFFFFFu;
    scaler.writeRows(frame, lut, out, {0, window.h});
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(scaleWholePicture)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (const int noise : {0, 1}) {
        b->Args({640, 480, 0, noise})->Args({1280, 960, 0, noise})->Args({960, 720, 1, noise});
        b->Args({1920, 1080, 1, noise})->Args({400, 300, 0, noise});
      }
    })
    ->ArgNames({"w", "h", "fit", "noise"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zwirbelix
