#pragma once
// host/shell/replay: a game recorded as it is played, played back, and thinned for a link.
//
// A recorded game as text, one event a line, so that it reads and diffs:
//
//   zwirbelix-replay 1 zwirbelix 0.1.0      the format's version, the program's
//   start 14:03:07.250000 2027-01-05        the time of day and date at the start
//   daily 2027-01-05                        (only in a game of the day's code) its day
//   key 1520000 a                           a key as the keyboard queue takes it
//   key 1600000 \x00H                       (bytes outside ! to ~, and \, as \xHH)
//   to 2100000 320 240                      the pointer put at canvas pixels
//   by 2150000 -3 5                         the pointer moved by canvas pixels
//   buttons 2200000 1                       the buttons held (1 left, 2 right)
//   close 9000000                           the window closed
//
// Every time is the machine's microseconds (pauses left out) at which the
// game could first take the event in; they never go backwards.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zwirbelix {

inline constexpr int kReplayFormatVersion = 1;
// A day and a half of a machine's time: more than any game and its score board can take.
inline constexpr std::uint64_t kReplayLongestMicros = 36ULL * 3600 * 1'000'000;
inline constexpr std::size_t kReplayMostEvents = 2'000'000;
inline constexpr std::size_t kReplayLongestLine = 200;
inline constexpr std::size_t kReplayLongestKey = 8;
inline constexpr int kReplayFarthestPixels = 32767;

struct ReplayEvent {
  enum class Kind { key, pointerTo, pointerBy, buttons, close };
  Kind kind = Kind::key;
  std::uint64_t micros = 0;
  std::string key;   // key: one character, or 0 and a scan code
  int x = 0, y = 0;  // pointerTo: the place; pointerBy: the motion
  int buttons = 0;
  bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
  std::string program = "0";                         // the version of the program that recorded it
  std::int64_t timeOfDayAtStartMicros = 0;           // local time of day, after midnight
  std::chrono::year_month_day dateAtStart{};         // the date at the start
  std::optional<std::chrono::year_month_day> daily;  // the day whose code was played
  std::vector<ReplayEvent> events;
  bool operator==(const Replay&) const = default;
};

std::string formatReplay(const Replay& replay);

// The replay a text holds; or nullopt and error set to one line that says
// where (the line's number) and why it was refused.
std::optional<Replay> parseReplay(std::string_view text, std::string& error);

// A key's bytes as the format writes them, and back (nullopt for a bad escape).
std::string escapeKey(std::string_view key);
std::optional<std::string> unescapeKey(std::string_view text);

}  // namespace zwirbelix
