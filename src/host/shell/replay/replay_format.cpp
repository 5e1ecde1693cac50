/*
 * Turns a Replay into lines of plain text and back. formatReplay writes a header line, a start
 * line, a daily line if there is a date, then one line per event, and checks nothing. parseReplay
 * walks the same order, splits each line with wordsOf and leaves event lines to eventOf; the first
 * thing refused ends the parse with its line number. Both directions share the key escaping, so
 * writer and reader must change together.
 */
#include "host/shell/replay/replay_format.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

namespace zwirbelix {

namespace {

constexpr std::string_view kMagic = "zwirbelix-replay";
constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;
constexpr std::size_t kLongestProgramVersion = 40;

// eventOf compares against these same words, so a word changed here must change there too.
const char* kindWord(ReplayEvent::Kind kind) {
  switch (kind) {
    case ReplayEvent::Kind::key: return "key";
    case ReplayEvent::Kind::pointerTo: return "to";
    case ReplayEvent::Kind::pointerBy: return "by";
    case ReplayEvent::Kind::buttons: return "buttons";
    case ReplayEvent::Kind::close: return "close";
  }
  return "?";
}

// Space parts the fields and a backslash begins an escape, so neither may stand for itself.
// escapeKey and unescapeKey both ask here and so agree on which bytes are written plain.
bool plainByte(unsigned char c) { return c > ' ' && c < 0x7F && c != '\\'; }

// The words of a line split at single spaces; an empty word (two spaces, a
// space at either end) makes the line wrong.
std::vector<std::string_view> wordsOf(std::string_view line) {
  // There is at least one word, since an empty line gives one empty word; callers may read
  // words[0]. The words are views into the text, which must outlive them.
  std::vector<std::string_view> words;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = line.find(' ', begin);
    words.push_back(line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return words;
}

// Takes the word only if all of it is one number that fits the type: "12a" leaves from_chars short
// of the end, and an overflow sets its error. A minus sign passes for signed types only, so times
// read as unsigned cannot be negative.
template <typename Number>
std::optional<Number> numberOf(std::string_view word) {
  Number value{};
  if (word.empty() || word.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Exactly digits many decimal digits, as a number.
std::optional<int> fixedDigits(std::string_view word, std::size_t digits) {
  if (word.size() != digits) return std::nullopt;
  // numberOf alone would take "-1" as two characters of number; checking each digit keeps signs
  // out of times and dates.
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return numberOf<int>(word);
}

// "HH:MM:SS.ffffff"
std::optional<std::int64_t> timeOfDayOf(std::string_view word) {
  // The length is tested first, so the fixed positions read after it exist.
  if (word.size() != 15 || word[2] != ':' || word[5] != ':' || word[8] != '.') return std::nullopt;
  const auto h = fixedDigits(word.substr(0, 2), 2), m = fixedDigits(word.substr(3, 2), 2),
             s = fixedDigits(word.substr(6, 2), 2), f = fixedDigits(word.substr(9, 6), 6);
  if (!h || !m || !s || !f || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
  // "01:02:03.000004" gives 3723 seconds, so 3'723'000'004. The 60LL carries the sum in 64 bits,
  // as a day's microseconds overflow a 32-bit int.
  return ((*h * 60LL + *m) * 60 + *s) * 1'000'000 + *f;
}

// "YYYY-MM-DD", a real day.
std::optional<std::chrono::year_month_day> dateOf(std::string_view word) {
  if (word.size() != 10 || word[4] != '-' || word[7] != '-') return std::nullopt;
  const auto y = fixedDigits(word.substr(0, 4), 4), m = fixedDigits(word.substr(5, 2), 2),
             d = fixedDigits(word.substr(8, 2), 2);
  if (!y || !m || !d) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                                         std::chrono::day{static_cast<unsigned>(*d)}};
  // ok() refuses what two digits still allow, such as month 00 or 2023-02-30.
  if (!date.ok() || *y < 1980) return std::nullopt;
  return date;
}

// Either one byte that is not zero, or a zero byte and one more after it, which the file writes
// like \x00H.
bool keyTheQueueTakes(const std::string& key) {
  return key.size() == 1 ? key[0] != '\0' : key.size() == 2 && key[0] == '\0';
}

// Parses one event line's words into event; the reason when it cannot.
std::string eventOf(const std::vector<std::string_view>& words, ReplayEvent& event) {
  const std::string_view kind = words[0];
  // Counts the kind word as well, which is why the message below names one field fewer.
  std::size_t wanted = 0;
  if (kind == "key") {
    event.kind = ReplayEvent::Kind::key, wanted = 3;
  } else if (kind == "to") {
    event.kind = ReplayEvent::Kind::pointerTo, wanted = 4;
  } else if (kind == "by") {
    event.kind = ReplayEvent::Kind::pointerBy, wanted = 4;
  } else if (kind == "buttons") {
    event.kind = ReplayEvent::Kind::buttons, wanted = 3;
  } else if (kind == "close") {
    event.kind = ReplayEvent::Kind::close, wanted = 2;
  } else {
    return "no event is called '" + escapeKey(kind.substr(0, 16)) + "'";
  }
  // Must come before any field is read: a bare "key" has no words[1].
  if (words.size() != wanted) return std::string(kind) + " takes " + std::to_string(wanted - 1) + " fields";
  const auto micros = numberOf<std::uint64_t>(words[1]);
  if (!micros) return "the time is not a number of microseconds";
  if (*micros > kReplayLongestMicros) return "the time is past any game's end";
  event.micros = *micros;
  switch (event.kind) {
    case ReplayEvent::Kind::key: {
      const auto key = unescapeKey(words[2]);
      if (!key) return "the key is not written as keys are";
      if (!keyTheQueueTakes(*key)) return "no key of the keyboard is like that";
      event.key = *key;
      break;
    }
    case ReplayEvent::Kind::pointerTo:
    case ReplayEvent::Kind::pointerBy: {
      const auto x = numberOf<int>(words[2]), y = numberOf<int>(words[3]);
      if (!x || !y) return "the pointer's place is not two whole numbers";
      // A place on the screen starts at 0, while a motion may reach as far backward as forward, so
      // "to 5 -3 0" is refused for its sign.
      const int least = event.kind == ReplayEvent::Kind::pointerTo ? 0 : -kReplayFarthestPixels;
      if (*x < least || *y < least || *x > kReplayFarthestPixels || *y > kReplayFarthestPixels)
        return "the pointer is out of all reach";
      event.x = *x, event.y = *y;
      break;
    }
    case ReplayEvent::Kind::buttons: {
      const auto buttons = numberOf<int>(words[2]);
      if (!buttons || *buttons < 0 || *buttons > 3) return "the buttons are not 0 to 3";
      event.buttons = *buttons;
      break;
    }
    case ReplayEvent::Kind::close: break;
  }
  return "";
}

}  // namespace

std::string escapeKey(std::string_view key) {
  std::string text;
  for (const char c : key) {
    // Without the cast a byte from 0x80 up could be negative as a char and print as more than two
    // hex digits.
    const auto byte = static_cast<unsigned char>(c);
    if (plainByte(byte)) {
      text += c;
    } else {
      // Holds the backslash, the x, two hex digits and the closing zero; a space becomes \x20.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

// Undoes escapeKey but accepts a little more: lower-case hex digits, and escapes for bytes that
// could stand plain, so \x41 reads as A.
std::optional<std::string> unescapeKey(std::string_view text) {
  std::string key;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (plainByte(byte)) {
      key += text[i++];
      continue;
    }
    // An escape takes four characters, so the length is tested before text[i + 1] is read and
    // before the two hex digits are cut out.
    if (byte != '\\' || i + 4 > text.size() || text[i + 1] != 'x') return std::nullopt;
    unsigned value = 0;
    const std::string_view hex = text.substr(i + 2, 2);
    const auto [end, error] = std::from_chars(hex.data(), hex.data() + 2, value, 16);
    if (error != std::errc{} || end != hex.data() + 2) return std::nullopt;
    key += static_cast<char>(value);
    i += 4;
    if (key.size() > kReplayLongestKey) return std::nullopt;
  }
  // Plain bytes skip the length test in the loop, so a long run of them is caught here.
  if (key.empty() || key.size() > kReplayLongestKey) return std::nullopt;
  return key;
}

std::string formatReplay(const Replay& replay) {
  // The program's version goes in unescaped, so it has to be one word of printable ASCII, at most
  // kLongestProgramVersion long, or parseReplay refuses the header.
  std::string text =
      std::string(kMagic) + " " + std::to_string(kReplayFormatVersion) + " zwirbelix " + replay.program + "\n";
  const std::int64_t t = replay.timeOfDayAtStartMicros;
  char start[64];
  // The reverse of timeOfDayOf: 3'723'000'004 prints as 01:02:03.000004. The hours have no
  // remainder taken, so the time must lie within one day. The casts give each value exactly the
  // type its printf conversion expects.
  std::snprintf(start, sizeof start, "start %02lld:%02lld:%02lld.%06lld %04d-%02u-%02u\n",
                static_cast<long long>(t / 3'600'000'000LL), static_cast<long long>(t / 60'000'000 % 60),
                static_cast<long long>(t / 1'000'000 % 60), static_cast<long long>(t % 1'000'000),
                static_cast<int>(replay.dateAtStart.year()), static_cast<unsigned>(replay.dateAtStart.month()),
                static_cast<unsigned>(replay.dateAtStart.day()));
  text += start;
  if (replay.daily) {
    std::snprintf(start, sizeof start, "daily %04d-%02u-%02u\n", static_cast<int>(replay.daily->year()),
                  static_cast<unsigned>(replay.daily->month()), static_cast<unsigned>(replay.daily->day()));
    text += start;
  }
  for (const ReplayEvent& e : replay.events) {
    text += kindWord(e.kind);
    text += ' ';
    text += std::to_string(e.micros);
    switch (e.kind) {
      // Escaping keeps a space or line break used as a key from splitting the line.
      case ReplayEvent::Kind::key: text += " " + escapeKey(e.key); break;
      case ReplayEvent::Kind::pointerTo:
      case ReplayEvent::Kind::pointerBy: text += " " + std::to_string(e.x) + " " + std::to_string(e.y); break;
      case ReplayEvent::Kind::buttons: text += " " + std::to_string(e.buttons); break;
      case ReplayEvent::Kind::close: break;
    }
    text += '\n';
  }
  return text;
}

// Returns a replay only when the whole text was accepted; error is written only on refusal.
std::optional<Replay> parseReplay(std::string_view text, std::string& error) {
  Replay replay;
  std::size_t number = 0;
  const auto refuse = [&](const std::string& why) -> std::optional<Replay> {
    error = "line " + std::to_string(number) + ": " + why;
    return std::nullopt;
  };
  if (text.empty()) return refuse("the file is empty");
  std::size_t begin = 0;
  while (begin < text.size()) {
    ++number;
    std::size_t end = text.find('\n', begin);
    // The last line may lack its line break. When it has one, begin lands on the text's size and
    // the loop ends without an extra empty line.
    if (end == std::string_view::npos) end = text.size();
    if (end - begin > kReplayLongestLine) return refuse("the line is too long");
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      // This covers tabs and carriage returns too, so a file saved with CRLF line ends is refused
      // at its first line.
      if (byte < ' ' || byte >= 0x7F) return refuse("a byte that no replay holds");
    }
    const std::vector<std::string_view> words = wordsOf(line);
    for (const std::string_view word : words) {
      // A blank line ends up here as well, since it splits into one empty word.
      if (word.empty()) return refuse("fields are parted by one space");
    }
    if (number == 1) {
      if (words.size() != 4 || words[0] != kMagic || words[2] != "zwirbelix") return refuse("not a game replay");
      const auto version = numberOf<int>(words[1]);
      if (!version) return refuse("the format's version is not a number");
      // Tested after the header's shape, so a replay of another format is told both versions
      // rather than that it is no replay.
      if (*version != kReplayFormatVersion)
        return refuse("a replay of format " + std::string(words[1]) + ", this program reads format " +
                      std::to_string(kReplayFormatVersion));
      if (words[3].size() > kLongestProgramVersion) return refuse("the program's version is too long");
      replay.program = words[3];
    } else if (number == 2) {
      if (words.size() != 3 || words[0] != "start") return refuse("the start's time and date are missing");
      const auto timeOfDay = timeOfDayOf(words[1]);
      if (!timeOfDay || *timeOfDay >= kMicrosPerDay) return refuse("the start's time of day is not HH:MM:SS.ffffff");
      const auto date = dateOf(words[2]);
      if (!date) return refuse("the start's date is not a day as YYYY-MM-DD");
      replay.timeOfDayAtStartMicros = *timeOfDay;
      replay.dateAtStart = *date;
    } else if (number == 3 && !words.empty() && words[0] == "daily") {
      const auto date = words.size() == 2 ? dateOf(words[1]) : std::nullopt;
      if (!date) return refuse("the daily code's day is not a day as YYYY-MM-DD");
      replay.daily = *date;
    } else {
      if (replay.events.size() >= kReplayMostEvents) return refuse("more events than any game holds");
      ReplayEvent event;
      if (const std::string why = eventOf(words, event); !why.empty()) return refuse(why);
      // Equal times pass, because the recorder stamps everything taken in at one checkpoint with
      // the same moment. Falling times would break ReplayFeed, which stops at the first event not
      // yet due.
      if (!replay.events.empty() && event.micros < replay.events.back().micros)
        return refuse("the time goes backwards");
      replay.events.push_back(std::move(event));
    }
  }
  // A lone header passes the loop without its start line, so that is caught here; a replay with no
  // events is accepted.
  if (number < 2) return refuse("the start's time and date are missing");
  return replay;
}

}  // namespace zwirbelix
