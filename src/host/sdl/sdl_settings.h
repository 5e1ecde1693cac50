#pragma once
// The settings a player changes with a key and finds again at the next
// start: fullscreen, the scaling and the sound, kept as a few lines of
// "key = value" in $XDG_CONFIG_HOME/zwirbelix/zwirbelix.conf:
//
//   fullscreen = on | off
//   scale = whole | fit | N       (N from 1 to 16: whole-number at N)
//   sound = on | off
//   pegs = plain | symbols        (symbols: every colour has its own shape too)
//   captions = on | off           (F8: the voice clips' words on screen)
//   hint = on | off               (the first start's one-line hint; off once shown)
//   keyboard = on | off             (keyboard play: the arrows, Space and Enter are the mouse)
//   pause = minimised | unfocused | never   (when the game's time stands still by itself)
//
// '#' starts a comment line; blank lines and spaces around the '=' do not
// matter. What the command line says wins over the file.
#include <optional>
#include <string>
#include <string_view>

namespace zwirbelix {

enum class ScaleMode { whole, fit };

// Besides the Pause key: minimised, the window also pauses while minimised;
// unfocused, also while another window has the keyboard.
enum class PausePolicy { minimised, unfocused, never };

struct ScaleSetting {
  ScaleMode mode = ScaleMode::whole;
  int factor = 0;  // whole-number only: N, or 0 for the largest that fits
  bool operator==(const ScaleSetting&) const = default;
};

// Each one unset until a file or the command line sets it.
struct Settings {
  // Each given its default, so that a list of the first few stays complete.
  std::optional<bool> fullscreen = std::nullopt;
  std::optional<ScaleSetting> scale = std::nullopt;
  std::optional<bool> sound = std::nullopt;
  std::optional<bool> pegSymbols = std::nullopt;  // pegs = symbols
  std::optional<bool> captions = std::nullopt;
  std::optional<bool> hint = std::nullopt;
  std::optional<bool> keyboardPlay = std::nullopt;
  std::optional<PausePolicy> pause = std::nullopt;
  bool operator==(const Settings&) const = default;
};

constexpr int kLargestScaleFactor = 16;

// "whole", "fit" or a whole number from 1 to 16, as --scale and the file take it.
std::optional<ScaleSetting> parseScale(std::string_view text);

struct ParsedSettings {
  Settings settings;
  std::string error;  // empty when the whole text was understood
};
// Settings from the file's text; on the first line that is not understood,
// none at all and the error naming the line.
ParsedSettings parseSettings(std::string_view text);
// The text of a file holding the settings that are set.
std::string formatSettings(const Settings& settings);

// The command line's settings over the file's.
Settings mergeSettings(const Settings& fromFile, const Settings& fromCommandLine);

// The file's settings; nothing when there is no file. A file that cannot be
// read or understood, or anything but a regular file, gives nothing and a
// complaint of one line, and so does an empty path: no home, so nothing is
// remembered.
Settings loadSettings(const std::string& path, std::string& complaint);
// Writes the file whole or not at all, as every file of the game is
// replaced (platform/files/replace_file.h), making its folder when missing. Empty,
// or what went wrong.
std::string saveSettings(const std::string& path, const Settings& settings);

}  // namespace zwirbelix
