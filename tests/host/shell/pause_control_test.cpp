// What pauses the desktop's game, by setting, and what ends each pause.
#include "host/shell/pause_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zwirbelix::test {
namespace {

// One row of the table below: the setting, the events fed in order to a fresh control, and whether
// the pause stands after the last of them. States in between are not looked at, so a step that
// matters needs a row of its own.
struct PauseCase {
  const char* name;
  PausePolicy policy;
  std::vector<std::function<void(PauseControl&)>> events;
  bool paused;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures, where it would
// otherwise dump the struct's raw bytes.
void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

const auto pauseKey = [](PauseControl& p) { p.onPauseKey(); };
// The answer of onKeyOrClick is dropped here, since the table judges only paused(); the last test
// checks the answer.
const auto keyOrClick = [](PauseControl& p) { p.onKeyOrClick(); };
const auto minimised = [](PauseControl& p) { p.onMinimised(); };
const auto restored = [](PauseControl& p) { p.onRestored(); };
const auto focusLost = [](PauseControl& p) { p.onFocusLost(); };
const auto focusGained = [](PauseControl& p) { p.onFocusGained(); };

class PauseCases : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseCases, PauseWhileACauseLasts) {
  PauseControl pause(GetParam().policy);
  for (const auto& event : GetParam().events) event(pause);
  EXPECT_EQ(pause.paused(), GetParam().paused);
}

// The final lambda turns each name into part of the test's name, so names must be unique and hold
// only letters, digits or underscores. The key's pause and the window's are separate causes: after
// pauseKey, minimised, restored the game is still paused, and only keyOrClick then ends it, while
// a key does nothing against a minimised window.
INSTANTIATE_TEST_SUITE_P(
    Cases, PauseCases,
    ::testing::Values(PauseCase{"Nothing", PausePolicy::minimised, {}, false},
                      PauseCase{"PauseKey", PausePolicy::never, {pauseKey}, true},
                      PauseCase{"PauseKeyThenAKey", PausePolicy::never, {pauseKey, keyOrClick}, false},
                      PauseCase{"Minimised", PausePolicy::minimised, {minimised}, true},
                      PauseCase{"MinimisedNeverPauses", PausePolicy::never, {minimised}, false},
                      PauseCase{"Restored", PausePolicy::minimised, {minimised, restored}, false},
                      PauseCase{"MinimisedAndAKey", PausePolicy::minimised, {minimised, keyOrClick}, true},
                      PauseCase{"RestoredByTheFocus", PausePolicy::minimised, {minimised, focusGained}, false},
                      PauseCase{"UnfocusedByDefaultPlaysOn", PausePolicy::minimised, {focusLost}, false},
                      PauseCase{"Unfocused", PausePolicy::unfocused, {focusLost}, true},
                      PauseCase{"UnfocusedMinimisesToo", PausePolicy::unfocused, {minimised}, true},
                      PauseCase{"FocusBack", PausePolicy::unfocused, {focusLost, focusGained}, false},
                      PauseCase{
                          "KeyPauseOutlastsTheRestore", PausePolicy::minimised, {pauseKey, minimised, restored}, true},
                      PauseCase{"RestoreLeavesTheKeyPauseToAKey",
                                PausePolicy::minimised,
                                {pauseKey, minimised, restored, keyOrClick},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PauseControl, TheKeyThatEndsAPauseIsTakenAndTheNextIsNot) {
  PauseControl pause;
  EXPECT_FALSE(pause.onKeyOrClick()) << "not paused: the key is the game's";
  pause.onPauseKey();
  EXPECT_TRUE(pause.pausedByKey());
  // True means that this key ended the pause and must not reach the game; the next one finds no
  // pause and is the game's again.
  EXPECT_TRUE(pause.onKeyOrClick());
  EXPECT_FALSE(pause.onKeyOrClick());
}

}  // namespace
}  // namespace zwirbelix::test
