#pragma once
// The settings a player changes with a key and finds again at the next
// start: fullscreen, the scaling and the sound, kept as a few lines of
// "key = value" in the settings file:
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
// matter. What the command line says wins over the file. A line that is not
// understood (a key of a newer version, a bad value) is skipped with a line on
// standard error, and the others are taken.
//
// The file is the player's as much as the game's: a change is set in the file
// as it is at that moment, on the lines of the key that changed, and every
// other byte (comments, blank lines, keys this version does not know, what
// another running game wrote meanwhile) stays as it stands.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  std::vector<std::string> errors;  // one for each line skipped, naming it; none when all was understood
};
// Settings from the file's text: every line understood is taken (the last of
// a key wins), every other one skipped with its error.
ParsedSettings parseSettings(std::string_view text);
// The text of a new file holding the settings that are set.
std::string formatSettings(const Settings& settings);
// The file's text with the settings that are set in changed written into it:
// each line of such a key replaced where it stands (its line end kept), a key
// it lacks put before the first line of a key listed after it above, or else
// at the end. Every other byte stays. An empty text becomes a new file.
std::string updateSettings(std::string_view text, const Settings& changed);

// The command line's settings over the file's.
Settings mergeSettings(const Settings& fromFile, const Settings& fromCommandLine);

}  // namespace zwirbelix
