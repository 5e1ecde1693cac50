#include "host/shell/settings_lines.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "host/shell/window_keys.h"

namespace zwirbelix {

namespace {

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

std::optional<bool> parseOnOff(std::string_view text) {
  if (text == "on") return true;
  if (text == "off") return false;
  return std::nullopt;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

// Whether the pegs carry symbols.
std::optional<bool> parsePegs(std::string_view text) {
  if (text == "symbols") return true;
  if (text == "plain") return false;
  return std::nullopt;
}

// A piece of the file as the complaint quotes it, so that the complaint stays
// one short line whatever the file holds: bytes other than printable ASCII
// written as \xNN, and no more than about 60 characters.
std::string quoted(std::string_view text) {
  constexpr std::size_t kLongestQuote = 60;
  std::string quote = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    char escaped[5] = {c, '\0'};
    if (byte < 0x20 || byte >= 0x7F) std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    if (quote.size() - 1 + std::strlen(escaped) > kLongestQuote) return quote + "'...";
    quote += escaped;
  }
  return quote + "'";
}

constexpr std::array<std::pair<PausePolicy, std::string_view>, 3> kPausePolicies = {{
    {PausePolicy::minimised, "minimised"},
    {PausePolicy::unfocused, "unfocused"},
    {PausePolicy::never, "never"},
}};

std::optional<PausePolicy> parsePausePolicy(std::string_view text) {
  for (const auto& [policy, name] : kPausePolicies) {
    if (name == text) return policy;
  }
  return std::nullopt;
}

std::string_view nameOf(PausePolicy policy) {
  for (const auto& [each, name] : kPausePolicies) {
    if (each == policy) return name;
  }
  return {};
}

std::string scaleText(const ScaleSetting& s) {
  if (s.mode == ScaleMode::fit) return "fit";
  return s.factor > 0 ? std::to_string(s.factor) : "whole";
}

// The first line of a new file, naming the window keys whose changes it keeps.
std::string header() {
  return "# Zwirbelix keeps the settings changed with " + std::string(rememberedKeysText()) +
         " here; see zwirbelix(6).\n";
}

// The keys, in the order a new file lists them.
constexpr std::array<std::string_view, 8> kKeys = {"fullscreen", "scale", "sound",    "pegs",
                                                   "captions",   "hint",  "keyboard", "pause"};

// A line of the text: what it says and how it ends ("\n", "\r\n", or nothing
// for a last line without one); the two together are its bytes.
struct Line {
  std::string_view body;
  std::string_view end;
};

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const std::size_t bodyEnd = newline > 0 && text[newline - 1] == '\r' ? newline - 1 : newline;
    lines.push_back({text.substr(0, bodyEnd), text.substr(bodyEnd, newline + 1 - bodyEnd)});
    text = text.substr(newline + 1);
  }
  return lines;
}

// The key a line sets, by its place in kKeys; none for a comment, a blank
// line, a line without '=' or a key this version does not know.
std::optional<std::size_t> keyOf(std::string_view body) {
  const std::string_view line = trimmed(body);
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  const auto known = std::find(kKeys.begin(), kKeys.end(), trimmed(line.substr(0, equals)));
  if (known == kKeys.end()) return std::nullopt;
  return static_cast<std::size_t>(known - kKeys.begin());
}

// Sets the key from the value: empty, or why the line is skipped.
std::string setFrom(Settings& settings, std::string_view key, std::string_view value) {
  const auto onOffInto = [&](std::optional<bool>& setting) {
    const std::optional<bool> on = parseOnOff(value);
    if (!on) return std::string(key) + " is on or off, not " + quoted(value);
    setting = on;
    return std::string();
  };
  if (key == "fullscreen") return onOffInto(settings.fullscreen);
  if (key == "sound") return onOffInto(settings.sound);
  if (key == "captions") return onOffInto(settings.captions);
  if (key == "hint") return onOffInto(settings.hint);
  if (key == "keyboard") return onOffInto(settings.keyboardPlay);
  if (key == "scale") {
    const std::optional<ScaleSetting> scale = parseScale(value);
    if (!scale) return "scale is whole, fit or a number from 1 to 16, not " + quoted(value);
    settings.scale = scale;
  } else if (key == "pegs") {
    const std::optional<bool> symbols = parsePegs(value);
    if (!symbols) return "pegs is plain or symbols, not " + quoted(value);
    settings.pegSymbols = symbols;
  } else if (key == "pause") {
    const std::optional<PausePolicy> pause = parsePausePolicy(value);
    if (!pause) return "pause is minimised, unfocused or never, not " + quoted(value);
    settings.pause = pause;
  } else {
    return "unknown setting " + quoted(key);
  }
  return {};
}

// "key = value" for the key (its place in kKeys) when the settings set it.
std::optional<std::string> lineOf(const Settings& settings, std::size_t key) {
  const auto onOffOf = [](const std::optional<bool>& on) { return on ? std::string(onOff(*on)) : std::string(); };
  std::string value;
  switch (key) {
    case 0: value = onOffOf(settings.fullscreen); break;
    case 1: value = settings.scale ? scaleText(*settings.scale) : ""; break;
    case 2: value = onOffOf(settings.sound); break;
    case 3: value = settings.pegSymbols ? (*settings.pegSymbols ? "symbols" : "plain") : ""; break;
    case 4: value = onOffOf(settings.captions); break;
    case 5: value = onOffOf(settings.hint); break;
    case 6: value = onOffOf(settings.keyboardPlay); break;
    case 7: value = settings.pause ? std::string(nameOf(*settings.pause)) : ""; break;
    default: break;
  }
  if (value.empty()) return std::nullopt;
  return std::string(kKeys[key]) + " = " + value;
}

}  // namespace

std::optional<ScaleSetting> parseScale(std::string_view text) {
  if (text == "whole") return ScaleSetting{ScaleMode::whole, 0};
  if (text == "fit") return ScaleSetting{ScaleMode::fit, 0};
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const int n = std::stoi(std::string(text));
  if (n < 1 || n > kLargestScaleFactor) return std::nullopt;
  return ScaleSetting{ScaleMode::whole, n};
}

ParsedSettings parseSettings(std::string_view text) {
  ParsedSettings parsed;
  int lineNumber = 0;
  for (const Line& each : splitLines(text)) {
    ++lineNumber;
    const std::string_view line = trimmed(each.body);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    std::string why = equals == std::string_view::npos
                          ? "no '=' in " + quoted(line)
                          : setFrom(parsed.settings, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    if (!why.empty()) parsed.errors.push_back("line " + std::to_string(lineNumber) + ": " + why);
  }
  return parsed;
}

std::string formatSettings(const Settings& settings) {
  std::string text = header();
  for (std::size_t key = 0; key < kKeys.size(); ++key) {
    if (const auto line = lineOf(settings, key)) text += *line + "\n";
  }
  return text;
}

std::string updateSettings(std::string_view text, const Settings& changed) {
  const std::vector<Line> lines = splitLines(text);
  std::vector<std::optional<std::size_t>> keys;
  for (const Line& line : lines) keys.push_back(keyOf(line.body));
  // A line added ends as the one it goes before, or at the end the last one, does.
  const auto lineEndAt = [&](std::size_t i) {
    for (std::size_t j = std::min(i + 1, lines.size()); j-- > 0;) {
      if (!lines[j].end.empty()) return lines[j].end;
    }
    return std::string_view("\n");
  };
  std::array<std::optional<std::string>, kKeys.size()> wanted;
  // The lines of keys the file lacks, by the line they go before (lines.size(): at the end).
  std::vector<std::string> added(lines.size() + 1);
  for (std::size_t key = 0; key < kKeys.size(); ++key) {
    wanted[key] = lineOf(changed, key);
    if (!wanted[key] || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    const auto later = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k && *k > key; });
    const auto at = static_cast<std::size_t>(later - keys.begin());
    added[at] += *wanted[key] + std::string(lineEndAt(at));
  }
  std::string updated = text.empty() ? header() : std::string();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    updated += added[i];
    const bool replaced = keys[i] && wanted[*keys[i]];
    updated += replaced ? std::string_view(*wanted[*keys[i]]) : lines[i].body;
    updated += lines[i].end;
  }
  if (!added.back().empty() && !lines.empty() && lines.back().end.empty()) updated += lineEndAt(lines.size());
  updated += added.back();
  return updated;
}

Settings mergeSettings(const Settings& fromFile, const Settings& fromCommandLine) {
  return Settings{fromCommandLine.fullscreen ? fromCommandLine.fullscreen : fromFile.fullscreen,
                  fromCommandLine.scale ? fromCommandLine.scale : fromFile.scale,
                  fromCommandLine.sound ? fromCommandLine.sound : fromFile.sound,
                  fromCommandLine.pegSymbols ? fromCommandLine.pegSymbols : fromFile.pegSymbols,
                  fromCommandLine.captions ? fromCommandLine.captions : fromFile.captions,
                  fromCommandLine.hint ? fromCommandLine.hint : fromFile.hint,
                  fromCommandLine.keyboardPlay ? fromCommandLine.keyboardPlay : fromFile.keyboardPlay,
                  fromCommandLine.pause ? fromCommandLine.pause : fromFile.pause};
}

}  // namespace zwirbelix
