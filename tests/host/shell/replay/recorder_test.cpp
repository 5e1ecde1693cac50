// The recorder keeps each event small while the game runs; what it hands
// back must be every event as it was fed, within the file's reach.
#include "host/shell/replay/recorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/machine.h"

namespace zwirbelix {
namespace {

using Kind = ReplayEvent::Kind;

ReplayEvent event(Kind kind, std::uint64_t micros, std::string key, int x = 0, int y = 0, int buttons = 0) {
  ReplayEvent e;
  e.kind = kind, e.micros = micros, e.key = std::move(key), e.x = x, e.y = y, e.buttons = buttons;
  return e;
}

TEST(Recorder, HandsBackEveryEventAsFedAtTheCheckpointThatTookItIn) {
  struct Case {
    const char* what;
    std::function<void(Machine&)> feed;
    std::vector<ReplayEvent> kept;  // their time: the checkpoint's, filled in below
  };
  const std::string scan{'\0', 'H'};
  const Case cases[] = {
      {"keys, each again after others",
       [&](Machine& m) {
         for (const std::string& k : {std::string("a"), scan, std::string("a"), std::string("\\"), scan})
           m.keyboard.press(k);
       },
       {event(Kind::key, 0, "a"), event(Kind::key, 0, scan), event(Kind::key, 0, "a"), event(Kind::key, 0, "\\"),
        event(Kind::key, 0, scan)}},
      {"the pointer put and moved, out to the file's reach; a move by nothing is no event",
       [](Machine& m) {
         m.pc.mouse.moveTo(639, 479);
         m.pc.mouse.moveTo(-5, 40'000);
         m.pc.mouse.moveBy(0, 0);
         m.pc.mouse.moveBy(-3, 5);
         m.pc.mouse.moveBy(-40'000, 32'767);
       },
       {event(Kind::pointerTo, 0, "", 639, 479), event(Kind::pointerTo, 0, "", 0, kReplayFarthestPixels),
        event(Kind::pointerBy, 0, "", -3, 5),
        event(Kind::pointerBy, 0, "", -kReplayFarthestPixels, kReplayFarthestPixels)}},
      {"the buttons, what the driver makes of them",
       [](Machine& m) {
         m.pc.mouse.setButtons(1);
         m.pc.mouse.setButtons(7);
         m.pc.mouse.setButtons(0);
       },
       {event(Kind::buttons, 0, "", 0, 0, 1), event(Kind::buttons, 0, "", 0, 0, 3),
        event(Kind::buttons, 0, "", 0, 0, 0)}},
      {"the window closed, once",
       [](Machine& m) {
         m.keyboard.press("q");
         m.quitRequested = true;
       },
       {event(Kind::key, 0, "q"), event(Kind::close, 0, "")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessHost host("14:00:00");
    Machine machine(host);
    Recorder recorder(machine, "test");
    recorder.takenIn(machine);
    // Half fed before one checkpoint, the rest before a later one.
    c.feed(machine);
    recorder.takenIn(machine);
    const std::uint64_t first = machine.nowMicros();
    // Longer than most waits between two events: the time still comes back whole.
    host.idleUntil(machine, first + 600'000'000);
    c.feed(machine);
    recorder.takenIn(machine);
    const std::uint64_t second = machine.nowMicros();
    ASSERT_GT(second, first);
    std::vector<ReplayEvent> wanted;
    for (const std::uint64_t at : {first, second}) {
      for (ReplayEvent e : c.kept) {
        if (e.kind == Kind::close && at == second) continue;
        e.micros = at;
        wanted.push_back(e);
      }
    }
    EXPECT_EQ(recorder.events(), wanted.size());
    const Replay replay = recorder.replay();
    EXPECT_EQ(replay.program, "test");
    EXPECT_EQ(replay.events, wanted);
    // The text is the replay's, and reads back to it.
    std::string error;
    const auto read = parseReplay(recorder.text(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, replay);
  }
}

}  // namespace
}  // namespace zwirbelix
