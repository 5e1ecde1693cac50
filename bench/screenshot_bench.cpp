// What one F12 costs the desktop, which waits for it in the middle of a
// frame: the canvas encoded and written as the next numbered PNG, in a
// scratch folder that already holds none or all but the last of the numbers.
// The picture just made goes again between runs, so every run finds the
// same folder. Real time: most of it is the wait for the disk's flush.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "host/png/canvas_png.h"
#include "platform/canvas.h"

namespace zwirbelix {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zwirbelix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void screenshotWrite(benchmark::State& state) {
  const int taken = static_cast<int>(state.range(0));
  ScratchFolder folder;
  if (folder.path().empty()) {
    state.SkipWithError("cannot make a scratch folder");
    return;
  }
  for (int n = 1; n <= taken; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/zwirbelix-%04d.png", n);
    std::ofstream(folder.path() + name);
  }
  Canvas canvas;
  canvas.resetCanvas();
  for (int i = 0; i < 16; ++i) canvas.fillBox(40 * i, 0, 40 * i + 39, 399, i);
  canvas.setTextColour(15);
  canvas.printAt(27, 2, "Zwirbelix screenshot.");
  for (auto _ : state) {
    const auto path = writeNumberedCanvasPng(canvas, folder.path(), "zwirbelix");
    if (!path) {
      state.SkipWithError("the screenshot was not written");
      break;
    }
    state.PauseTiming();
    std::filesystem::remove(*path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(screenshotWrite)->Arg(0)->Arg(9998)->ArgName("taken")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zwirbelix
