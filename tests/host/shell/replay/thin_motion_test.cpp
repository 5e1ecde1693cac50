/*
 * Checks that thinnedMotion drops pointer places which a later place overtakes before anything
 * else happens. From each unbroken run of pointerTo events only the last stays, with its own time,
 * while relative motion, buttons, keys and closing all stay in order. Small builders make the
 * events, so the tables read as recorded input beside what is kept of it.
 */
#include "host/shell/replay/thin_motion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirbelix {
namespace {

using Kind = ReplayEvent::Kind;

// Key and buttons stay at their defaults here; the builders for those kinds fill them in
// afterwards, so that equality compares whole events.
ReplayEvent event(Kind kind, std::uint64_t micros, int x = 0, int y = 0) {
  ReplayEvent e;
  e.kind = kind, e.micros = micros, e.x = x, e.y = y;
  return e;
}
ReplayEvent to(std::uint64_t micros, int x, int y) { return event(Kind::pointerTo, micros, x, y); }
ReplayEvent by(std::uint64_t micros, int dx, int dy) { return event(Kind::pointerBy, micros, dx, dy); }
ReplayEvent buttons(std::uint64_t micros, int held) {
  ReplayEvent e = event(Kind::buttons, micros);
  e.buttons = held;
  return e;
}
ReplayEvent key(std::uint64_t micros, std::string k) {
  ReplayEvent e = event(Kind::key, micros);
  e.key = std::move(k);
  return e;
}
ReplayEvent close(std::uint64_t micros) { return event(Kind::close, micros); }

TEST(ThinMotion, KeepsEveryOtherEventWithThePlaceThePointerReachedBeforeIt) {
  struct Case {
    const char* what;
    std::vector<ReplayEvent> recorded, kept;
  };
  // A run is ended by any event that is not a place, relative motion included. In the case with
  // held motion, 10 and 11 shrink to 11, the step at 20 stays, and 30 and 31 shrink to 31.
  const std::vector<Case> cases = {
      {"a hand's way to a button: only where it ended",
       {to(10, 1, 1), to(20, 5, 3), to(30, 9, 7), buttons(40, 1), buttons(41, 0)},
       {to(30, 9, 7), buttons(40, 1), buttons(41, 0)}},
      {"motion after the last event: where it ended",
       {key(5, " "), to(10, 1, 1), to(20, 2, 2)},
       {key(5, " "), to(20, 2, 2)}},
      {"a single place between keys stays",
       {key(5, "a"), to(10, 4, 4), key(20, "b")},
       {key(5, "a"), to(10, 4, 4), key(20, "b")}},
      {"relative motion stays step by step, and the place before it",
       {to(10, 1, 1), to(20, 3, 3), by(30, 2, 0), by(40, 5, -1), by(50, -7, 0), buttons(60, 2)},
       {to(20, 3, 3), by(30, 2, 0), by(40, 5, -1), by(50, -7, 0), buttons(60, 2)}},
      {"places on both sides of held motion each end a run",
       {to(10, 1, 1), to(11, 2, 2), by(20, 1, 0), to(30, 8, 8), to(31, 9, 9), close(40)},
       {to(11, 2, 2), by(20, 1, 0), to(31, 9, 9), close(40)}},
      {"nothing to thin", {}, {}},
  };
  for (const Case& c : cases) {
    Replay recorded;
    recorded.events = c.recorded;
    EXPECT_EQ(thinnedMotion(recorded).events, c.kept) << c.what;
  }
}

TEST(ThinMotion, KeepsTheStartAndTheDay) {
  Replay recorded;
  recorded.program = "0.1.0";
  // This is 13:59:59.983, a start with a fraction of a second that must come through unrounded.
  recorded.timeOfDayAtStartMicros = 50'399'983'000;
  recorded.dateAtStart = std::chrono::year{2027} / 1 / 5;
  recorded.daily = std::chrono::year{2027} / 1 / 5;
  recorded.events = {to(10, 1, 1), to(20, 2, 2)};
  // Copying the whole replay and changing only its events makes the comparison cover the program,
  // start, date and daily fields as well.
  Replay expected = recorded;
  expected.events = {to(20, 2, 2)};
  EXPECT_EQ(thinnedMotion(recorded), expected);
}

}  // namespace
}  // namespace zwirbelix
