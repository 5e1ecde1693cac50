/*
 * Runs the game's timing on a headless host whose time is virtual, so that waits, sleeps, key
 * presses and periodic events can be checked to the exact tick or microsecond. A test builds a
 * Rig, may schedule input on its host, calls a clock function on its machine and then compares
 * ticks, virtual time or the number of idles. Time moves on when the machine idles in a checkpoint
 * or wait, or when a test jumps it forward without a checkpoint. Periodic events are delivered at
 * checkpoints, so their tests tell the tick at which an event falls due from the moment its
 * handler runs. The last groups cover midnight, the key queue and environment variables.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/periodic_event.h"

namespace zwirbelix::test {
namespace {

using std::chrono::year;

// A machine on virtual time that starts at the given time of day.
struct Rig {
  explicit Rig(const std::string& timeOfDay = "14:00:00", std::chrono::year_month_day date = year{2026} / 12 / 23)
      : host(timeOfDay, date) {}
  // Has to stand before the machine: members are initialised in the order they are declared, and
  // the machine is built on this host.
  HeadlessHost host;
  Machine m{host};

  std::int64_t ticks() const { return m.absoluteTicks(); }
  std::uint64_t now() { return host.nowMicros(); }
  // Lets virtual time pass without any checkpoint, as a long drawing step would.
  void jump(std::uint64_t micros) { host.idleUntil(m, now() + micros); }
};

constexpr std::uint64_t kTickMicros = 54'926;  // 65536 / 1193182 s, rounded up

// ---- clockSeconds and waitSeconds --------------------------------------

TEST(Clock, ReadsTheTimeOfDayInHundredthsAndAdvancesEveryTick) {
  Rig r("00:01:00.02");
  float last = clockSeconds(r.m);
  // The start need not lie on a tick, so the first reading may be off by about one tick, 0.055 s.
  EXPECT_NEAR(last, 60.02, 0.06);
  for (int i = 0; i < 60; ++i) {
    // Half the way to the next tick: the reading must not move yet. The checkpoint that follows
    // then covers the rest.
    r.jump((r.m.microsOfTick(r.ticks() + 1) - r.now()) / 2);
    EXPECT_EQ(clockSeconds(r.m), last) << "moved within a tick";
    pollCheckpoint(r.m);
    const float now = clockSeconds(r.m);
    // A tick is 0.0549 s, which in whole hundredths shows as a step of 0.05 or 0.06. The two
    // limits let both pass with room for float rounding.
    EXPECT_GE(now - last, 0.045f);
    EXPECT_LE(now - last, 0.065f);
    EXPECT_NEAR(now * 100, std::round(now * 100), 1e-3) << "not whole hundredths: " << now;
    const double trueTime = 60.02 + static_cast<double>(r.now()) / 1e6;
    // The clock may not run ahead of virtual time, apart from rounding, and may not fall as much
    // as 0.06 s behind it. Checking this on each pass keeps rounding errors from adding up over
    // the 60 ticks.
    EXPECT_LE(now, trueTime + 1e-5);
    EXPECT_GT(now, trueTime - 0.06);
    last = now;
  }
}

struct WaitCase {
  const char* start;
  double seconds;
  int ticks;  // the first whole tick count at which the clock has advanced `seconds`
};

void PrintTo(const WaitCase& w, std::ostream* os) { *os << w.seconds << " s from " << w.start; }

class WaitSeconds : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitSeconds, EndsAtTheTickThatCompletesTheDelay) {
  const WaitCase& w = GetParam();
  Rig r(w.start);
  const std::int64_t t0 = r.ticks();
  const std::uint64_t start = r.now();
  waitSeconds(r.m, w.seconds);
  EXPECT_EQ(r.ticks() - t0, w.ticks);
  EXPECT_EQ(r.now(), r.m.microsOfTick(r.ticks())) << "it ends right as that tick begins";
  // The shortest delays end at the very next tick, whatever part of the current one has already
  // gone by.
  if (w.seconds < 0.05) {
    EXPECT_LE(r.now() - start, kTickMicros);
  }
}

// The counts are the delay divided by 0.0549 s and rounded up: 0.2 s is 3.64 ticks and takes 4,
// 0.3 s is 5.46 and takes 6, 1 s is 18.2 and takes 19. The odd hundredths in the start times put
// the start at different points within a tick.
INSTANTIATE_TEST_SUITE_P(Clock, WaitSeconds,
                         ::testing::Values(WaitCase{"14:00:00", 0.01, 1}, WaitCase{"14:00:00.03", 0.01, 1},
                                           WaitCase{"00:00:00", 0.01, 1}, WaitCase{"14:00:00", 0.2, 4},
                                           WaitCase{"09:30:00.5", 0.3, 6}, WaitCase{"14:00:00.01", 0.4, 8},
                                           WaitCase{"20:15:00", 1.0, 19}));

TEST(Clock, PollCheckpointSleepsUntilTheNextTick) {
  Rig r("14:00:00.01");
  // Moves off the starting position so that the checkpoint has to find the next tick boundary from
  // an arbitrary moment.
  r.jump(12'345);
  const std::int64_t t0 = r.ticks();
  pollCheckpoint(r.m);
  EXPECT_EQ(r.ticks(), t0 + 1);
  EXPECT_EQ(r.now(), r.m.microsOfTick(t0 + 1));
  // A second of idling is a handful of wake-ups, not a spin.
  const std::uint64_t idles = r.host.idles();
  // A second holds 18.2 ticks, so at most 19 checkpoints, with one idle for each, get past it.
  const std::uint64_t until = r.now() + 1'000'000;
  while (r.now() < until) pollCheckpoint(r.m);
  EXPECT_LE(r.host.idles() - idles, 19u);
}

// ---- sleeping between the moments that matter ----------------------------

struct StillCase {
  const char* what;
  std::function<void(Rig&)> run;
  std::uint64_t idles;      // how often the processor was given away
  std::uint64_t endMicros;  // where the run ends; 0: not looked at
};

void PrintTo(const StillCase& c, std::ostream* os) { *os << c.what; }

class Still : public ::testing::TestWithParam<StillCase> {};

// Only the wait's end, input, the periodic event or a pass that did
// something wakes the game; the clock's ticks in between are read when asked.
TEST_P(Still, WakesOnlyWhenSomethingCanHaveChanged) {
  const StillCase& c = GetParam();
  Rig r;
  c.run(r);
  // The rig is new, so the host's count belongs to this run alone.
  EXPECT_EQ(r.host.idles(), c.idles);
  if (c.endMicros != 0) {
    EXPECT_EQ(r.now(), c.endMicros);
  }
}

// A still loop that runs until a key comes (a thousand passes at most).
void untilKey(Rig& r, int passes = 1000) {
  StillLoop loop;
  // Polling takes the key out of the queue, and the loop ends before another checkpoint. The limit
  // on passes keeps a loop whose key never arrives from hanging the test.
  for (int i = 0; i < passes && pollKey(r.m).empty(); ++i) loop.checkpoint(r.m);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, Still,
    ::testing::Values(StillCase{"a second's wait", [](Rig& r) { waitSeconds(r.m, 1.0); }, 1, 0},
                      StillCase{"a 13-second sleep", [](Rig& r) { sleepSeconds(r.m, 13); }, 1, 0},
                      StillCase{"a sleep a key ends",
                                [](Rig& r) {
                                  // The sleep is expected to end at 600,000 itself, not at the
                                  // next tick, after a single idle.
                                  r.host.pressKeyAt(600'000, "k");
                                  sleepSeconds(r.m, 6);
                                },
                                1, 600'000},
                      StillCase{"a still loop until a key: one pass at the clock's pace, then asleep",
                                [](Rig& r) {
                                  // Two idles: the first pass waits one tick, and once it is seen
                                  // to have changed nothing, the second sleeps through to the key.
                                  r.host.pressKeyAt(2'500'000, "k");
                                  untilKey(r);
                                },
                                2, 2'500'000},
                      StillCase{"a still loop through three periodic events that change nothing",
                                [](Rig& r) {
                                  // Four idles: one tick for the first pass, then one sleep up to
                                  // each of the three events. The handler touches nothing the
                                  // machine knows of, so it does not bring back the clock's pace.
                                  int events = 0;
                                  setPeriodicEvent(r.m, 1, [&] { ++events; });
                                  periodicEventOn(r.m);
                                  StillLoop loop;
                                  while (events < 3) loop.checkpoint(r.m);
                                },
                                4, 0},
                      StillCase{"a still loop whose passes draw keeps the clock's pace",
                                [](Rig& r) {
                                  StillLoop loop;
                                  for (int i = 0; i < 5; ++i) {
                                    // The line grows by one pixel with each pass, so each pass has
                                    // something new to draw and the loop may not go into a long
                                    // sleep.
                                    r.m.canvas.fillBox(0, 0, i, 0, 15);
                                    loop.checkpoint(r.m);
                                  }
                                  // Five drawing passes last five ticks, counted from the tick at
                                  // time zero.
                                  EXPECT_EQ(r.now(), r.m.microsOfTick(r.m.absoluteTicksAt(0) + 5));
                                },
                                5, 0},
                      StillCase{"a still loop: the click it reads wakes it, and the pass after that reading",
                                [](Rig& r) {
                                  // Four idles: one tick for the first pass, a sleep up to the
                                  // click at 300,000, one tick after the pass that read it, and a
                                  // sleep up to the key at 2,000,000. Press and release come in
                                  // the same instant.
                                  r.host.at(300'000, [](Machine& m) {
                                    m.pc.mouse.setButtons(1);
                                    m.pc.mouse.setButtons(0);
                                  });
                                  r.host.pressKeyAt(2'000'000, "k");
                                  StillLoop loop;
                                  while (pollKey(r.m).empty()) {
                                    pc::Registers read{3, 0, 0, 0};
                                    r.m.pc.interrupts.raise(pc::MouseDriver::kInterrupt, read);
                                    loop.checkpoint(r.m);
                                  }
                                },
                                4, 2'000'000},
                      // The tests' harness may change the input at any idle: while it
                      // watches, the game looks at every clock tick, as it always did.
                      StillCase{"a still loop under an idle hook",
                                [](Rig& r) {
                                  // The hook does nothing; its mere presence holds the loop to the
                                  // clock's pace, which gives 19 idles for one second.
                                  r.host.setIdleHook([](Machine&) {});
                                  StillLoop loop;
                                  while (r.now() < 1'000'000) loop.checkpoint(r.m);
                                },
                                19, 0}));

// ---- sleepSeconds --------------------------------------------------------

struct SleepCase {
  int seconds;
  // For 3 s this is 54 + 0.6, so 55; for 7 s it is 126 + 1.4, so 127; for 13 s it is 234 + 2.6, so
  // 237.
  int ticks;  // 18 n + n / 5 to the nearest
};

void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.seconds << " s"; }

class SleepSeconds : public ::testing::TestWithParam<SleepCase> {};

TEST_P(SleepSeconds, LastsItsTicks) {
  Rig r("14:00:00.02");
  const std::int64_t t0 = r.ticks();
  sleepSeconds(r.m, GetParam().seconds);
  // Sleeps are counted in ticks, not read off the clock as waits are: one second of sleep is 18
  // ticks, while waitSeconds needs 19 for the same second.
  EXPECT_EQ(r.ticks() - t0, GetParam().ticks);
  EXPECT_EQ(ticksForSeconds(GetParam().seconds), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Clock, SleepSeconds,
                         ::testing::Values(SleepCase{1, 18}, SleepCase{2, 36}, SleepCase{3, 55}, SleepCase{6, 109},
                                           SleepCase{7, 127}, SleepCase{8, 146}, SleepCase{10, 182}, SleepCase{12, 218},
                                           SleepCase{13, 237}));

TEST(Clock, SleepEndsAtAKeyPressedDuringItAndLeavesTheKeyQueued) {
  // A plain letter, Escape, and an extended key, which is two characters long and begins with a
  // zero character.
  for (const std::string& key : {std::string("k"), std::string("\x1b"), std::string{'\0', 59}}) {
    Rig r;
    r.host.pressKeyAt(600'000, key);
    sleepSeconds(r.m, 6);
    EXPECT_GE(r.now(), 600'000u);
    EXPECT_LT(r.now(), 600'000u + kTickMicros);
    // Looking for a key during the sleep must not take it from the queue, and it must be there
    // just once.
    EXPECT_EQ(pollKey(r.m), key);
    EXPECT_EQ(pollKey(r.m), "");
  }
}

// What ends a sleep is a key arriving during it. A key that is already waiting leaves the sleep at
// its full 18 ticks and stays for the next poll.
TEST(Clock, SleepIsNotEndedByAKeyQueuedBeforeIt) {
  Rig r;
  r.m.keyboard.press("q");
  const std::int64_t t0 = r.ticks();
  sleepSeconds(r.m, 1);
  EXPECT_EQ(r.ticks() - t0, 18);
  EXPECT_EQ(pollKey(r.m), "q");
}

TEST(Clock, SleepEndsAtAPeriodicEventOnlyWhileItIsOn) {
  for (const bool on : {true, false}) {
    Rig r;
    int calls = 0;
    setPeriodicEvent(r.m, 1, [&] { ++calls; });
    if (on) periodicEventOn(r.m);
    const std::int64_t t0 = r.ticks();
    sleepSeconds(r.m, 3);
    // With the event on, its first expiry at 18 ticks cuts the sleep short; switched off, the
    // sleep runs its 55 ticks and the handler is not called.
    EXPECT_EQ(r.ticks() - t0, on ? 18 : 55) << (on ? "on" : "off");
    EXPECT_EQ(calls, on ? 1 : 0);
  }
}

// ---- the periodic event --------------------------------------------------

// When each call of the handler began and ended, in virtual micros and ticks.
struct Calls {
  struct Call {
    std::uint64_t startMicros, endMicros;
    std::int64_t startTick;
  };
  std::vector<Call> calls;
  // The deepest nesting seen; more than 1 would mean that the handler was entered again while
  // still running.
  int depth = 0, deepest = 0;
};

// The handler keeps references to the rig and the log, so both must live as long as the event can
// fire; the body is copied. The body receives the number of the call, counted from 1.
void setRecordingEvent(Rig& r, Calls& log, int seconds, std::function<void(int)> body = {}) {
  setPeriodicEvent(r.m, seconds, [&r, &log, body] {
    ++log.depth;
    log.deepest = std::max(log.deepest, log.depth);
    log.calls.push_back({r.now(), 0, r.ticks()});
    const int index = static_cast<int>(log.calls.size());
    // A destructor notes the end of the call, so the time and the depth are also put right when
    // the body throws. It holds an index rather than a reference to the entry, because a growing
    // vector may move its entries.
    struct Leave {
      Calls& log;
      std::size_t i;
      Rig& r;
      ~Leave() {
        log.calls[i].endMicros = r.now();
        --log.depth;
      }
    } leave{log, log.calls.size() - 1, r};
    // The default body is empty, and calling an empty std::function would throw.
    if (body) body(index);
  });
}

TEST(PeriodicEvent, CountsDownInTicks) {
  for (const auto& [seconds, ticks] : {std::pair{1, 18}, std::pair{5, 91}, std::pair{10, 182}}) {
    Rig r("14:00:00.03");
    Calls log;
    setRecordingEvent(r, log, seconds);
    periodicEventOn(r.m);
    const std::int64_t t0 = r.ticks();
    // 3.2 periods reach past the third expiry but not the fourth. For one second that is about 59
    // ticks, with expiries at 18, 36, 54 and 72.
    waitSeconds(r.m, 3.2 * seconds);
    ASSERT_EQ(log.calls.size(), 3u) << seconds << " s";
    for (int k = 0; k < 3; ++k) EXPECT_EQ(log.calls[k].startTick, t0 + (k + 1) * ticks) << seconds << " s, call " << k;
  }
}

TEST(PeriodicEvent, AnExpiryDuringTheHandlerIsDeliveredRightAfterIt) {
  Rig r;
  Calls log;
  setRecordingEvent(r, log, 1, [&](int call) {
    // The first call starts at tick 18 and waits about 22 ticks, to tick 40. The expiry at tick 36
    // is held until then, and the one after it still comes at tick 54, not at 40 + 18.
    if (call == 1) waitSeconds(r.m, 1.2);  // the next expiry falls in here
  });
  periodicEventOn(r.m);
  const std::int64_t t0 = r.ticks();
  waitSeconds(r.m, 3.1);
  ASSERT_GE(log.calls.size(), 3u);
  EXPECT_EQ(log.deepest, 1) << "the handler was re-entered";
  EXPECT_EQ(log.calls[0].startTick, t0 + 18);
  EXPECT_EQ(log.calls[1].startMicros, log.calls[0].endMicros);
  // The countdown restarted at the expiry itself, not when it was delivered.
  EXPECT_EQ(log.calls[2].startTick, t0 + 54);
}

TEST(PeriodicEvent, OffDropsAnOccurrenceThatIsHeld) {
  Rig r;
  Calls log;
  setRecordingEvent(r, log, 1, [&](int call) {
    // Later calls return at once, so that the second one, after the event is switched on again,
    // neither waits nor switches it off.
    if (call != 1) return;
    waitSeconds(r.m, 1.2);
    // At this point the second occurrence is already due and held back by the running handler.
    // Switching off discards it, and the rest of the four seconds stays quiet.
    periodicEventOff(r.m);
  });
  periodicEventOn(r.m);
  waitSeconds(r.m, 4);
  EXPECT_EQ(log.calls.size(), 1u);
  // On again: a fresh countdown, nothing left over from before.
  const std::int64_t on = r.ticks();
  periodicEventOn(r.m);
  waitSeconds(r.m, 1.5);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1].startTick, on + 18);
}

TEST(PeriodicEvent, OffDropsAnOccurrenceDueBeforeTheNextCheckpoint) {
  Rig r;
  Calls log;
  setRecordingEvent(r, log, 1);
  periodicEventOn(r.m);
  // About 27 ticks, well past the expiry at tick 18.
  r.jump(1'500'000);  // falls due while no checkpoint is passed
  periodicEventOff(r.m);
  waitSeconds(r.m, 2);
  EXPECT_TRUE(log.calls.empty());
}

// A long step without checkpoints delays the delivery, not the beat: expiries
// it spans come as one occurrence, and the next still falls on the period.
TEST(PeriodicEvent, ALateCheckpointKeepsTheBeat) {
  Rig r;
  Calls log;
  setRecordingEvent(r, log, 1);
  periodicEventOn(r.m);
  const std::int64_t t0 = r.ticks();
  r.jump(2'300'000);  // over the expiries at t0 + 18 and t0 + 36
  eventCheckpoint(r.m);
  ASSERT_EQ(log.calls.size(), 1u);
  // The jump ends near tick 41, and this wait reaches about tick 60, so the beat at tick 54 falls
  // into it.
  waitSeconds(r.m, 1.0);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1].startTick, t0 + 54);
}

TEST(PeriodicEvent, OnTwiceChangesNothing) {
  Rig r;
  Calls log;
  setRecordingEvent(r, log, 1);
  periodicEventOn(r.m);
  const std::int64_t t0 = r.ticks();
  waitSeconds(r.m, 0.5);
  // About ten ticks in. A restarted countdown would put the call near tick 28 instead of 18.
  periodicEventOn(r.m);
  waitSeconds(r.m, 1.2);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].startTick, t0 + 18);
}

TEST(PeriodicEvent, AHandlerThatLeavesByAnExceptionCanRunAgainLater) {
  struct Leave {};
  Rig r;
  Calls log;
  setRecordingEvent(r, log, 1, [](int call) {
    if (call == 1) throw Leave{};
  });
  periodicEventOn(r.m);
  // The exception passes from the handler out through the wait that delivered it.
  EXPECT_THROW(waitSeconds(r.m, 2), Leave);
  // Switching off and on starts a new countdown. If the handler were still counted as running
  // after the exception, the second call would not come.
  periodicEventOff(r.m);
  periodicEventOn(r.m);
  waitSeconds(r.m, 1.2);
  EXPECT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.depth, 0);
}

// ---- midnight and the date ----------------------------------------------

struct MidnightCase {
  const char* start;
  std::chrono::year_month_day date;
  const char* dateBefore;
  const char* dateAfter;
};

void PrintTo(const MidnightCase& c, std::ostream* os) { *os << c.dateBefore << " " << c.start; }

class Midnight : public ::testing::TestWithParam<MidnightCase> {};

TEST_P(Midnight, WaitsEndTheClockWrapsAndTheDateMovesOn) {
  const MidnightCase& c = GetParam();
  Rig r(c.start, c.date);
  const std::regex form("[0-9]{2}-[0-9]{2}-[0-9]{4}");
  EXPECT_EQ(todayDate(r.m), c.dateBefore);
  EXPECT_TRUE(std::regex_match(todayDate(r.m), form));
  const float before = clockSeconds(r.m);
  waitSeconds(r.m, 2);
  // A wait may end up to a tick or so away from its nominal length, hence the margins.
  EXPECT_GE(r.now(), 2'000'000u - kTickMicros);
  EXPECT_LE(r.now(), 2'000'000u + 2 * kTickMicros);
  EXPECT_LT(clockSeconds(r.m), before) << "the clock did not wrap";
  EXPECT_LT(clockSeconds(r.m), 2.0f);
  // The second reading is smaller than the first, so the difference has to take the midnight
  // between them into account.
  EXPECT_GE(secondsBetween(before, clockSeconds(r.m)), 2.0);
  EXPECT_EQ(todayDate(r.m), c.dateAfter);
  EXPECT_TRUE(std::regex_match(todayDate(r.m), form));
  // A sleep and a periodic event across the wrap keep their lengths.
  Rig s(c.start, c.date);
  int calls = 0;
  // Set before the sleep but switched on after it, so it cannot cut the sleep short. The 1.5 s
  // that follow hold one expiry, at 18 ticks, and end before the one at 36.
  setPeriodicEvent(s.m, 1, [&] { ++calls; });
  const std::int64_t t0 = s.ticks();
  sleepSeconds(s.m, 2);
  EXPECT_EQ(s.ticks() - t0, 36);
  periodicEventOn(s.m);
  waitSeconds(s.m, 1.5);
  EXPECT_EQ(calls, 1);
}

// An ordinary change of day, the turn of the year, the leap day of 2028 and a date whose month and
// day need leading zeros.
INSTANTIATE_TEST_SUITE_P(Clock, Midnight,
                         ::testing::Values(MidnightCase{"23:59:59", year{2026} / 12 / 23, "12-23-2026", "12-24-2026"},
                                           MidnightCase{"23:59:58.5", year{2026} / 12 / 31, "12-31-2026", "01-01-2027"},
                                           MidnightCase{"23:59:59.9", year{2028} / 2 / 28, "02-28-2028", "02-29-2028"},
                                           MidnightCase{"23:59:59.5", year{2027} / 3 / 4, "03-04-2027", "03-05-2027"}));

TEST(Clock, TheFirstReadingOfANewDayIsZero) {
  Rig r("23:59:59.7");
  std::vector<float> readings;
  while (r.now() < 1'000'000) {
    pollCheckpoint(r.m);
    readings.push_back(clockSeconds(r.m));
  }
  // Finds the first reading that is smaller than the one before it. The iterator points at the
  // last reading of the old day, so the one after it is the first of the new day.
  const auto wrap = std::adjacent_find(readings.begin(), readings.end(), [](float a, float b) { return b < a; });
  ASSERT_NE(wrap, readings.end());
  EXPECT_GT(*wrap, 86399.5f);
  EXPECT_EQ(*(wrap + 1), 0.0f);
}

TEST(Clock, SecondsBetweenReadingsSpanMidnight) {
  // A second reading smaller than the first means that midnight lies between: 86390 to 20 is 10 s
  // up to midnight and 20 s after it.
  struct Span {
    double a, b, seconds;
  };
  for (const Span s :
       {Span{10, 15, 5}, Span{0, 0, 0}, Span{86399.5, 0.5, 1}, Span{86000, 86399, 399}, Span{86390, 20, 30}})
    EXPECT_DOUBLE_EQ(secondsBetween(s.a, s.b), s.seconds) << s.a << " to " << s.b;
}

// ---- keys and the environment -------------------------------------------

TEST(Clock, PollKeyNeverWaitsAndHandsOutKeysInOrder) {
  Rig r;
  r.jump(1'000);
  // Compared again at the end: neither the empty polls nor the successful ones may let time pass.
  const std::uint64_t t = r.now();
  EXPECT_EQ(pollKey(r.m), "");
  for (const std::string& key : {std::string("a"), std::string("\x1b"), std::string{'\0', 72}, std::string("Y")})
    r.m.keyboard.press(key);
  EXPECT_EQ(pollKey(r.m), "a");
  EXPECT_EQ(pollKey(r.m), "\x1b");
  const std::string up = pollKey(r.m);
  // An extended key comes out as one entry of two characters, not as two keys.
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(up[1], 72);
  EXPECT_EQ(pollKey(r.m), "Y");
  EXPECT_EQ(pollKey(r.m), "");
  EXPECT_EQ(r.now(), t);
}

TEST(Clock, EnvironmentVariables) {
  Rig r;
  r.m.environment.inheritProcess = false;
  r.m.environment.values["BLASTER"] = "A220 I7 D1";
  EXPECT_EQ(environmentVariable(r.m, "BLASTER"), "A220 I7 D1");
  // A variable that is not set reads as an empty string and is not an error.
  EXPECT_EQ(environmentVariable(r.m, "ZW_SURELY_UNSET"), "");
}

}  // namespace
}  // namespace zwirbelix::test
