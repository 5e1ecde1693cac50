#include "host/shell/replay/recorder.h"

#include <algorithm>
#include <cstdint>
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
static_assert(kReplayFarthestPixels <= INT16_MAX, "a kept place holds any the file can");

// A kept event's time since the one before fits in the bits below its kind;
// the mark holds a longer wait in those bits and its two numbers.
constexpr int kMicrosBits = 29;
constexpr std::uint32_t kMostMicros = (1U << kMicrosBits) - 1;
constexpr std::uint32_t kMark = 7;
static_assert(static_cast<std::uint32_t>(ReplayEvent::Kind::close) < kMark);
static_assert(kReplayLongestMicros < 1ULL << (kMicrosBits + 32), "a mark holds any wait");

}  // namespace

Recorder::Recorder(Machine& machine, std::string program) : machine_(machine) {
  start_.program = std::move(program);
  start_.timeOfDayAtStartMicros = machine.host.timeOfDayAtStartMicros();
  start_.dateAtStart = machine.host.dateAtStart();
  start_.daily = machine.gameOptions.dailyDate;
  kept_.reserve(kRoomForEvents);
  tapInput(machine_, this);
}

Recorder::~Recorder() { tapInput(machine_, nullptr); }

void Recorder::keyPressed(const std::string& key) {
  // The keyboard's queue takes a few hundred kinds of key at most.
  auto known = std::find(keys_.begin(), keys_.end(), key);
  if (known == keys_.end()) {
    if (keys_.size() > UINT16_MAX) return;
    known = keys_.insert(keys_.end(), key);
  }
  hear(ReplayEvent::Kind::key, static_cast<std::uint16_t>(known - keys_.begin()), 0);
}

void Recorder::pointerMovedTo(int x, int y) {
  hear(ReplayEvent::Kind::pointerTo, std::max(0, withinReach(x)), std::max(0, withinReach(y)));
}

void Recorder::pointerMovedBy(int dx, int dy) {
  // The desktop's relative motion reads nothing at most of its passes; the driver makes nothing of it either.
  if (dx == 0 && dy == 0) return;
  hear(ReplayEvent::Kind::pointerBy, withinReach(dx), withinReach(dy));
}

void Recorder::buttonsSet(int buttons) { hear(ReplayEvent::Kind::buttons, buttons & 3, 0); }

void Recorder::takenIn(Machine& machine) {
  if (machine.quitRequested && !closed_) {
    closed_ = true;
    hear(ReplayEvent::Kind::close, 0, 0);
  }
  if (heard_.empty()) return;
  const std::uint64_t now = machine.nowMicros();
  for (const Heard& e : heard_) {
    // Beyond what the format holds nothing more is kept: the game outlasted any real one.
    if (now > kReplayLongestMicros || events_ >= kReplayMostEvents) break;
    const std::uint64_t wait = now - keptMicros_;
    if (wait > kMostMicros) {
      kept_.push_back({kMark << kMicrosBits | static_cast<std::uint32_t>(wait & kMostMicros),
                       static_cast<std::int16_t>(static_cast<std::uint16_t>(wait >> kMicrosBits)),
                       static_cast<std::int16_t>(static_cast<std::uint16_t>(wait >> (kMicrosBits + 16)))});
    }
    kept_.push_back({static_cast<std::uint32_t>(e.kind) << kMicrosBits |
                         (wait > kMostMicros ? 0 : static_cast<std::uint32_t>(wait)),
                     e.x, e.y});
    keptMicros_ = now;
    ++events_;
  }
  heard_.clear();
}

Replay Recorder::replay() const {
  Replay replay = start_;
  replay.events.reserve(events_);
  std::uint64_t micros = 0;
  for (const Kept& k : kept_) {
    const std::uint32_t kind = k.kindAndMicros >> kMicrosBits;
    micros += k.kindAndMicros & kMostMicros;
    if (kind == kMark) {
      micros += static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.x)) << kMicrosBits |
                static_cast<std::uint64_t>(static_cast<std::uint16_t>(k.y)) << (kMicrosBits + 16);
      continue;
    }
    ReplayEvent e;
    e.kind = static_cast<ReplayEvent::Kind>(kind);
    e.micros = micros;
    switch (e.kind) {
      case ReplayEvent::Kind::key: e.key = keys_[static_cast<std::uint16_t>(k.x)]; break;
      case ReplayEvent::Kind::pointerTo:
      case ReplayEvent::Kind::pointerBy: e.x = k.x, e.y = k.y; break;
      case ReplayEvent::Kind::buttons: e.buttons = k.x; break;
      case ReplayEvent::Kind::close: break;
    }
    replay.events.push_back(std::move(e));
  }
  return replay;
}

std::string Recorder::write(const std::string& path) const {
  FileCalls calls;
  const std::string whole = text();
  if (const FileError error = replaceFile(calls, path, Replacement{.head = whole}))
    return "cannot " + error.action + " the replay " + shownPath(path) + ": " + error.reason;
  return "";
}

}  // namespace zwirbelix
