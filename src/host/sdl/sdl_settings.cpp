#include "host/sdl/sdl_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files/file_path.h"
#include "platform/files/replace_file.h"
#include "platform/files/user_places.h"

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

std::string failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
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
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const auto bad = [&](const std::string& why) {
      return ParsedSettings{{}, "line " + std::to_string(lineNumber) + ": " + why};
    };
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return bad("no '=' in " + quoted(line));
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key == "fullscreen") {
      parsed.settings.fullscreen = parseOnOff(value);
      if (!parsed.settings.fullscreen) return bad("fullscreen is on or off, not " + quoted(value));
    } else if (key == "scale") {
      parsed.settings.scale = parseScale(value);
      if (!parsed.settings.scale) {
        return bad("scale is whole, fit or a number from 1 to 16, not " + quoted(value));
      }
    } else if (key == "sound") {
      parsed.settings.sound = parseOnOff(value);
      if (!parsed.settings.sound) return bad("sound is on or off, not " + quoted(value));
    } else if (key == "pegs") {
      parsed.settings.pegSymbols = parsePegs(value);
      if (!parsed.settings.pegSymbols) return bad("pegs is plain or symbols, not " + quoted(value));
    } else if (key == "captions" || key == "hint") {
      std::optional<bool>& setting = key == "captions" ? parsed.settings.captions : parsed.settings.hint;
      setting = parseOnOff(value);
      if (!setting) return bad(std::string(key) + " is on or off, not " + quoted(value));
    } else if (key == "keyboard") {
      parsed.settings.keyboardPlay = parseOnOff(value);
      if (!parsed.settings.keyboardPlay) return bad("keyboard is on or off, not " + quoted(value));
    } else if (key == "pause") {
      parsed.settings.pause = parsePausePolicy(value);
      if (!parsed.settings.pause) return bad("pause is minimised, unfocused or never, not " + quoted(value));
    } else {
      return bad("unknown setting " + quoted(key));
    }
  }
  return parsed;
}

std::string formatSettings(const Settings& settings) {
  std::string text =
      "# Zwirbelix keeps the settings changed with F6, F7, F8, F9, F10 and F11 here; see zwirbelix(6).\n";
  if (settings.fullscreen) text += std::string("fullscreen = ") + onOff(*settings.fullscreen) + "\n";
  if (settings.scale) {
    const ScaleSetting& s = *settings.scale;
    text += "scale = " +
            (s.mode == ScaleMode::fit ? std::string("fit")
             : s.factor > 0           ? std::to_string(s.factor)
                                      : "whole") +
            "\n";
  }
  if (settings.sound) text += std::string("sound = ") + onOff(*settings.sound) + "\n";
  if (settings.pegSymbols) text += std::string("pegs = ") + (*settings.pegSymbols ? "symbols" : "plain") + "\n";
  if (settings.captions) text += std::string("captions = ") + onOff(*settings.captions) + "\n";
  if (settings.hint) text += std::string("hint = ") + onOff(*settings.hint) + "\n";
  if (settings.keyboardPlay) text += std::string("keyboard = ") + onOff(*settings.keyboardPlay) + "\n";
  if (settings.pause) text += "pause = " + std::string(nameOf(*settings.pause)) + "\n";
  return text;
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

Settings loadSettings(const std::string& path, std::string& complaint) {
  complaint.clear();
  if (path.empty()) {
    // Said once, at the start: the keys that change a setting still work, for this start.
    complaint = "no home folder (HOME is not set, the account names none): settings are not remembered";
    return {};
  }
  FileCalls calls;
  int fd = -1;
  struct stat info {};
  // Anything but a regular file is not ours to read, and a FIFO must not hold up the start.
  if (const FileError e = openRegular(calls, path, O_RDONLY, fd, info)) {
    complaint = "cannot read the settings file " + path + ": " + e.reason + ": settings ignored";
    return {};
  }
  if (fd < 0) return {};
  // A few short lines; anything much longer is not ours.
  constexpr std::size_t kLargestBytes = 64 * 1024;
  std::string text;
  bool ok = true;
  for (char buffer[4096]; ok && text.size() <= kLargestBytes;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  if (ok && text.size() > kLargestBytes) {
    errno = EFBIG;
    ok = false;
  }
  const int error = errno;
  close(fd);
  if (!ok) {
    errno = error;
    complaint = failure("cannot read the settings file", path) + ": settings ignored";
    return {};
  }
  ParsedSettings parsed = parseSettings(text);
  if (!parsed.error.empty()) {
    complaint = "the settings file " + path + ", " + parsed.error + ": settings ignored";
    return {};
  }
  return parsed.settings;
}

std::string saveSettings(const std::string& path, const Settings& settings) {
  if (path.empty()) return "no folder for the settings file (HOME is not set)";
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  // Each folder it makes private to the player.
  if (const int error = makeFolders(folder, 0700); error != 0) {
    errno = error;
    return failure("cannot create the folder", folder);
  }
  const std::string text = formatSettings(settings);
  FileCalls calls;
  const FileError e = replaceFile(calls, path, Replacement{.head = text, .keepTail = false, .newFileMode = 0644});
  if (!e) return {};
  return "cannot write the settings file " + path + ": " + e.reason;
}

}  // namespace zwirbelix
