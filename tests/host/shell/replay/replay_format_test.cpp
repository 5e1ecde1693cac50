#include "host/shell/replay/replay_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zwirbelix {
namespace {

using Kind = ReplayEvent::Kind;

// Must say the same as the start and program in sample(), since the written text is compared with
// this head followed by the events.
constexpr const char* kHead = "zwirbelix-replay 1 zwirbelix 0.1.0\nstart 14:03:07.250000 2027-01-05\n";

Replay sample() {
  Replay r;
  r.program = "0.1.0";
  // 14:03:07 is 50,587 seconds, so this comes to 50,587,250,000 microseconds. That is beyond 32
  // bits, hence the LL on the factor.
  r.timeOfDayAtStartMicros = ((14 * 60 + 3) * 60 + 7) * 1'000'000LL + 250'000;
  r.dateAtStart = std::chrono::year{2027} / 1 / 5;
  const auto event = [](Kind kind, std::uint64_t micros, std::string key, int x, int y, int buttons) {
    ReplayEvent e;
    e.kind = kind, e.micros = micros, e.key = std::move(key), e.x = x, e.y = y, e.buttons = buttons;
    return e;
  };
  // Times may repeat but not fall, or the text could not be read back. The two-byte key is given
  // as a list of characters because a plain literal would end at its zero byte.
  r.events = {
      event(Kind::key, 1'520'000, "a", 0, 0, 0),       event(Kind::key, 1'520'000, {'\0', 'H'}, 0, 0, 0),
      event(Kind::key, 1'600'000, " ", 0, 0, 0),       event(Kind::key, 1'600'000, "\\", 0, 0, 0),
      event(Kind::key, 1'600'000, "\xE1", 0, 0, 0),    event(Kind::pointerTo, 2'100'000, "", 639, 0, 0),
      event(Kind::pointerBy, 2'150'000, "", -3, 5, 0), event(Kind::buttons, 2'200'000, "", 0, 0, 3),
      event(Kind::close, 9'000'000, "", 0, 0, 0),
  };
  return r;
}

TEST(ReplayFormat, WritesOneReadableLineAnEventAndReadsItBack) {
  const std::string text = formatReplay(sample());
  EXPECT_EQ(text, std::string(kHead) +
                      "key 1520000 a\nkey 1520000 \\x00H\nkey 1600000 \\x20\nkey 1600000 \\x5C\n"
                      "key 1600000 \\xE1\nto 2100000 639 0\nby 2150000 -3 5\nbuttons 2200000 3\nclose 9000000\n");
  std::string error;
  const auto back = parseReplay(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, sample());
}

TEST(ReplayFormat, EveryByteOfAKeySurvivesTheEscape) {
  for (int b = 0; b < 256; ++b) {
    // The zero byte in front makes it a two-byte key, like the one in the sample, so every value
    // is tried as the second byte.
    const std::string key{'\0', static_cast<char>(b)};
    const std::string text = escapeKey(key);
    // Fields are parted by a space and events by a line end, so an escaped key may hold neither,
    // nor any byte outside printable ASCII.
    for (const char c : text) EXPECT_TRUE(c > ' ' && c < 0x7F) << b;
    EXPECT_EQ(unescapeKey(text), key) << b;
  }
}

TEST(ReplayFormat, AcceptsTheEdgesOfWhatAGameHolds) {
  struct Case {
    std::string lines;
    std::size_t events;
  };
  // The latest moment, 129,600,000,000 microseconds, is 36 hours; the table of refusals tries one
  // microsecond more. In the same way 32767 is the last pointer distance that passes, in either
  // direction for relative motion.
  const std::vector<Case> cases = {
      {"", 0},                                       // no input at all
      {"key 0 a\nkey 0 b\n", 2},                     // at the same moment
      {"to 5 32767 32767\nby 5 -32767 32767\n", 2},  // the farthest reach
      {"buttons 129600000000 0\n", 1},               // the latest moment
      {"close 7", 1},                                // no line end at the end
  };
  for (const Case& c : cases) {
    std::string error;
    const auto r = parseReplay(std::string(kHead) + c.lines, error);
    ASSERT_TRUE(r) << c.lines << ": " << error;
    EXPECT_EQ(r->events.size(), c.events) << c.lines;
  }
  std::string error;
  // The program's version need not be a number or this program's own, unlike the format's version,
  // and 29 February is a day in 2024 though refused for 2027.
  const auto other = parseReplay("zwirbelix-replay 1 zwirbelix 9.9-dev\nstart 00:00:00.000000 2024-02-29\n", error);
  ASSERT_TRUE(other) << error;
  EXPECT_EQ(other->program, "9.9-dev");
  EXPECT_EQ(other->dateAtStart, std::chrono::year{2024} / 2 / 29);
}

TEST(ReplayFormat, RefusesWhatIsDamagedOrHostileInOneLineThatSaysWhere) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string head = kHead;
  const std::vector<Case> cases = {
      {"", "line 0: the file is empty"},
      {"hello\n", "line 1: not a game replay"},
      {"zwirbelix-replay 2 zwirbelix 0.1.0\nstart 14:03:07.250000 2027-01-05\n",
       "line 1: a replay of format 2, this program reads format 1"},
      {"zwirbelix-replay x zwirbelix 0.1.0\n", "line 1: the format's version is not a number"},
      {"zwirbelix-replay 1 zwirbelix " + std::string(60, '1') + "\n", "line 1: the program's version is too long"},
      {"zwirbelix-replay 1 zwirbelix 0.1.0\n", "line 1: the start's time and date are missing"},
      {"zwirbelix-replay 1 zwirbelix 0.1.0\nkey 5 a\n", "line 2: the start's time and date are missing"},
      {"zwirbelix-replay 1 zwirbelix 0.1.0\nstart 24:00:00.000000 2027-01-05\n",
       "line 2: the start's time of day is not HH:MM:SS.ffffff"},
      {"zwirbelix-replay 1 zwirbelix 0.1.0\nstart 14:03:07 2027-01-05\n",
       "line 2: the start's time of day is not HH:MM:SS.ffffff"},
      {"zwirbelix-replay 1 zwirbelix 0.1.0\nstart 14:03:07.250000 2027-02-29\n",
       "line 2: the start's date is not a day as YYYY-MM-DD"},
      {head + "key 10 a\nkey 9 b\n", "line 4: the time goes backwards"},
      {head + "key -1 a\n", "line 3: the time is not a number of microseconds"},
      {head + "key 1e5 a\n", "line 3: the time is not a number of microseconds"},
      {head + "key +5 a\n", "line 3: the time is not a number of microseconds"},
      {head + "key 99999999999999999999999 a\n", "line 3: the time is not a number of microseconds"},
      {head + "key 129600000001 a\n", "line 3: the time is past any game's end"},
      {head + "key 5\n", "line 3: key takes 2 fields"},
      {head + "to 5 1 2 3\n", "line 3: to takes 3 fields"},
      {head + "key 5 ab\n", "line 3: no key of the keyboard is like that"},
      {head + "key 5 \\x00\n", "line 3: no key of the keyboard is like that"},
      {head + "key 5 \\x4\n", "line 3: the key is not written as keys are"},
      {head + "key 5 \\xZZ\n", "line 3: the key is not written as keys are"},
      {head + "key 5 " + std::string(40, 'a') + "\n", "line 3: the key is not written as keys are"},
      {head + "to 5 -1 0\n", "line 3: the pointer is out of all reach"},
      {head + "by 5 40000 0\n", "line 3: the pointer is out of all reach"},
      {head + "to 5 1.5 0\n", "line 3: the pointer's place is not two whole numbers"},
      {head + "buttons 5 4\n", "line 3: the buttons are not 0 to 3"},
      {head + "jump 5\n", "line 3: no event is called 'jump'"},
      {head + "key  5 a\n", "line 3: fields are parted by one space"},
      {head + "key 5 a \n", "line 3: fields are parted by one space"},
      {head + "\n", "line 3: fields are parted by one space"},
      {head + "key 5 a\r\n", "line 3: a byte that no replay holds"},
      {head + std::string("key 5 \0\n", 8), "line 3: a byte that no replay holds"},
      {head + "key 5 \xC3\xA4\n", "line 3: a byte that no replay holds"},
      {head + "key 5 " + std::string(300, 'a') + "\n", "line 3: the line is too long"},
      {std::string(1 << 20, 'z'), "line 1: the line is too long"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Only the first 80 characters go into a failure message, since one of the texts is a megabyte
    // long.
    EXPECT_FALSE(parseReplay(c.text, error)) << c.text.substr(0, 80);
    EXPECT_EQ(error, c.error) << c.text.substr(0, 80);
    // A caller can show the error as a single line, even when it quotes a word from the input.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

TEST(ReplayFormat, RefusesMoreEventsThanAnyGameHolds) {
  std::string text = kHead;
  // The loop includes the limit itself and so writes one event too many.
  for (std::size_t i = 0; i <= kReplayMostEvents; ++i) text += "close 1\n";
  std::string error;
  EXPECT_FALSE(parseReplay(text, error));
  // The surplus event is number kReplayMostEvents + 1, and the two lines of the head come before
  // it, which gives + 3.
  EXPECT_EQ(error, "line " + std::to_string(kReplayMostEvents + 3) + ": more events than any game holds");
}

}  // namespace
}  // namespace zwirbelix
