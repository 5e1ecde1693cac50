// Which way the desktop host presents its frames: no GL at all where the only
// GL would draw in software, a GL renderer where a graphics processor is
// there, and whatever the user has asked SDL for left alone.
#include "host/sdl/video/presenting_path.h"

#include <gtest/gtest.h>

#include <optional>

namespace zwirbelix::test {
namespace {

struct PathCase {
  const char* what;
  PresentingFacts facts;
  std::optional<PresentingPath> expected;
};

// A desktop with a graphics processor: a render node, an X server with DRI.
PresentingFacts gpuDesktop() {
  PresentingFacts facts;
  facts.renderNodeOpens = true;
  facts.xServerHasDri = true;
  return facts;
}

PresentingFacts with(PresentingFacts facts, auto change) {
  change(facts);
  return facts;
}

TEST(PresentingPath, SoftwareWhereTheOnlyGlWouldBeSoftwareAndTheUsersChoiceStands) {
  using enum PresentingPath;
  const PathCase cases[] = {
      {"a graphics processor", gpuDesktop(), accelerated},
      {"a graphics processor, not on X11", with(gpuDesktop(), [](auto& f) { f.xServerHasDri.reset(); }), accelerated},
      {"no render node", with(gpuDesktop(), [](auto& f) { f.renderNodeOpens = false; }), software},
      {"no render node, not on X11",
       with(gpuDesktop(),
            [](auto& f) {
              f.renderNodeOpens = false;
              f.xServerHasDri.reset();
            }),
       software},
      {"an X server without DRI (Xvfb, a remote one)", with(gpuDesktop(), [](auto& f) { f.xServerHasDri = false; }),
       software},
      {"LIBGL_ALWAYS_SOFTWARE=1", with(gpuDesktop(), [](auto& f) { f.libglAlwaysSoftware = "1"; }), software},
      {"LIBGL_ALWAYS_SOFTWARE=0", with(gpuDesktop(), [](auto& f) { f.libglAlwaysSoftware = "0"; }), accelerated},
      {"GALLIUM_DRIVER=llvmpipe", with(gpuDesktop(), [](auto& f) { f.galliumDriver = "llvmpipe"; }), software},
      {"GALLIUM_DRIVER=softpipe", with(gpuDesktop(), [](auto& f) { f.galliumDriver = "softpipe"; }), software},
      {"GALLIUM_DRIVER=radeonsi", with(gpuDesktop(), [](auto& f) { f.galliumDriver = "radeonsi"; }), accelerated},
      {"the user's own renderer on a machine without a GPU",
       with(gpuDesktop(),
            [](auto& f) {
              f.userChoseRenderer = true;
              f.renderNodeOpens = false;
              f.xServerHasDri = false;
            }),
       std::nullopt},
      {"the user's own renderer with software GL asked for",
       with(gpuDesktop(),
            [](auto& f) {
              f.userChoseRenderer = true;
              f.libglAlwaysSoftware = "1";
            }),
       std::nullopt},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(choosePresentingPath(c.facts), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace zwirbelix::test
