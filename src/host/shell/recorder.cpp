#include "host/shell/recorder.h"

#include <algorithm>
#include <utility>

#include "platform/files/replace_file.h"
#include "platform/files/user_places.h"
#include "platform/machine.h"

namespace zwirbelix {

namespace {

// A host may hand the driver anything; the file keeps what the driver can make of it.
int withinReach(int v) { return std::clamp(v, -kReplayFarthestPixels, kReplayFarthestPixels); }

// Room for a whole game of a pointer that never rests, made once: growing the
// list as it fills cost the headless game more than playing it did. Only the
// part written to is ever memory of the process.
constexpr std::size_t kRoomForEvents = 1 << 15;

}  // namespace

Recorder::Recorder(Machine& machine, std::string program) : machine_(machine) {
  replay_.program = std::move(program);
  replay_.timeOfDayAtStartMicros = machine.host.timeOfDayAtStartMicros();
  replay_.dateAtStart = machine.host.dateAtStart();
  replay_.daily = machine.gameOptions.dailyDate;
  replay_.events.reserve(kRoomForEvents);
  tapInput(machine_, this);
}

Recorder::~Recorder() { tapInput(machine_, nullptr); }

void Recorder::keyPressed(const std::string& key) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::key;
  e.key = key;
  heard_.push_back(std::move(e));
}

void Recorder::pointerMovedTo(int x, int y) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::pointerTo;
  e.x = std::max(0, withinReach(x)), e.y = std::max(0, withinReach(y));
  heard_.push_back(e);
}

void Recorder::pointerMovedBy(int dx, int dy) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::pointerBy;
  e.x = withinReach(dx), e.y = withinReach(dy);
  heard_.push_back(e);
}

void Recorder::buttonsSet(int buttons) {
  ReplayEvent e;
  e.kind = ReplayEvent::Kind::buttons;
  e.buttons = buttons & 3;
  heard_.push_back(e);
}

void Recorder::takenIn(Machine& machine) {
  if (machine.quitRequested && !closed_) {
    closed_ = true;
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::close;
    heard_.push_back(e);
  }
  if (heard_.empty()) return;
  const std::uint64_t now = machine.nowMicros();
  for (ReplayEvent& e : heard_) {
    // Beyond what the format holds nothing more is kept: the game outlasted any real one.
    if (now > kReplayLongestMicros || replay_.events.size() >= kReplayMostEvents) break;
    e.micros = now;
    replay_.events.push_back(std::move(e));
  }
  heard_.clear();
}

std::string Recorder::write(const std::string& path) const {
  FileCalls calls;
  const std::string text = formatReplay(replay_);
  if (const FileError error = replaceFile(calls, path, Replacement{.head = text}))
    return "cannot " + error.action + " the replay " + shownPath(path) + ": " + error.reason;
  return "";
}

}  // namespace zwirbelix
