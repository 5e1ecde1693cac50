// The settings' lines: what they say, read and written back, and which
// bytes a change leaves as they stand.
#include "host/shell/settings_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zwirbelix::test {
namespace {

// Settings text is turned into a Settings value, written back and edited in place, and tables of
// cases pin down each step. parseSettings fills optional fields and collects one complaint for
// each line it skips; formatSettings writes the set fields under a header; updateSettings changes
// lines in an existing text; mergeSettings lays one Settings over another. The steps are tied
// together: what is written must read back equal, and an updated text must say what was changed.
// An unset field means that nothing was said about it, which is not the same as off.
constexpr ScaleSetting kFit{ScaleMode::fit, 0};
// The 0 stands for no fixed factor: "scale = whole" reads as this, while "scale = 3" reads as
// whole with 3.
constexpr ScaleSetting kWhole{ScaleMode::whole, 0};
ScaleSetting whole(int n) { return {ScaleMode::whole, n}; }
// The values go by position: fullscreen, scale, sound, then whether the pegs carry symbols. A
// field put in before the fourth would shift these and the cases that list values this way.
const Settings kSymbolPegs{std::nullopt, std::nullopt, std::nullopt, true};
const Settings kPlainPegsMuted{std::nullopt, std::nullopt, false, false};

struct LinesCase {
  const char* name;
  std::string text;
  Settings settings;                // what the lines understood set
  std::vector<const char*> errors;  // the start of each complaint, one for each line skipped
};

// GoogleTest finds this by the argument's namespace and prints the case's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class SettingsLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SettingsLines, SetWhatTheySayAndOnlyTheLinesNotUnderstoodAreSkipped) {
  const LinesCase& c = GetParam();
  const ParsedSettings parsed = parseSettings(c.text);
  EXPECT_EQ(parsed.settings, c.settings);
  // Stops here on a different count, because the loop below indexes parsed.errors by the expected
  // list's length.
  ASSERT_EQ(parsed.errors.size(), c.errors.size()) << ::testing::PrintToString(parsed.errors);
  for (std::size_t i = 0; i < c.errors.size(); ++i) {
    // rfind from position 0 can match nowhere but at the start, so this is a prefix test and a
    // case may give just the first part of the message, line number included.
    EXPECT_EQ(parsed.errors[i].rfind(c.errors[i], 0), 0u) << parsed.errors[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLines,
    ::testing::Values(
        LinesCase{"Empty", "", {}, {}},
        LinesCase{"AllThree", "fullscreen = on\nscale = fit\nsound = off\n", {true, kFit, false}, {}},
        LinesCase{"NoSpacesNoLastNewline", "fullscreen=off\nscale=3", {false, whole(3), std::nullopt}, {}},
        LinesCase{"WholeLargestThatFits", "scale = whole\n", {std::nullopt, kWhole, std::nullopt}, {}},
        LinesCase{"SixteenIsTheLargest", "scale = 16\n", {std::nullopt, whole(16), std::nullopt}, {}},
        LinesCase{"TabsAndSpaces", "  \tsound\t=  on  \n", {std::nullopt, std::nullopt, true}, {}},
        LinesCase{"CommentsAndBlankLines",
                  "# mine\n\n   \n  # indented\nsound = on\n\n",
                  {std::nullopt, std::nullopt, true},
                  {}},
        LinesCase{"CrLf", "fullscreen = on\r\nscale = 2\r\n\r\n# x\r\n", {true, whole(2), std::nullopt}, {}},
        LinesCase{"TheLastOfTwoWins", "sound = on\nsound = off\n", {std::nullopt, std::nullopt, false}, {}},
        LinesCase{"PegsWithSymbols", "pegs = symbols\n", kSymbolPegs, {}},
        LinesCase{"PlainPegs", "sound = on\npegs=plain\n", {std::nullopt, std::nullopt, true, false}, {}},
        LinesCase{"BadPegs", "pegs = on\n", {}, {"line 1: pegs is plain or symbols, not 'on'"}},
        LinesCase{"ABadPegsAfterAGoodOne",
                  "pegs = symbols\npegs = Symbols\n",
                  kSymbolPegs,
                  {"line 2: pegs is plain or symbols"}},
        LinesCase{"UnknownKey",
                  "sound = on\nvolume = 7\n",
                  {std::nullopt, std::nullopt, true},
                  {"line 2: unknown setting 'volume'"}},
        LinesCase{"ANewerVersionsKeysAmongKnownOnes",
                  "# mine\nfullscreen = on\nvolume = 7\nscale = fit\nbogus\nsound = off\ntheme = dark\n",
                  {true, kFit, false},
                  {"line 3: unknown setting 'volume'", "line 5: no '=' in 'bogus'", "line 7: unknown setting 'theme'"}},
        LinesCase{"KeysAreCaseSensitive", "Sound = on\n", {}, {"line 1: unknown setting 'Sound'"}},
        LinesCase{"NoEquals", "\n\nfullscreen on\n", {}, {"line 3: no '='"}},
        LinesCase{"EmptyKey", "= on\n", {}, {"line 1: unknown setting ''"}},
        LinesCase{"BadOnOff", "fullscreen = yes\n", {}, {"line 1: fullscreen is on or off, not 'yes'"}},
        LinesCase{"EmptyValue", "sound =\n", {}, {"line 1: sound is on or off, not ''"}},
        LinesCase{"ScaleZero", "scale = 0\n", {}, {"line 1: scale is whole, fit or a number"}},
        LinesCase{"ScaleTooLarge", "scale = 17\n", {}, {"line 1: scale is whole, fit or a number"}},
        LinesCase{"ScaleNotANumber", "scale = 2x\n", {}, {"line 1: scale is whole, fit or a number"}},
        LinesCase{"ScaleNegative", "scale = -2\n", {}, {"line 1: scale is whole, fit or a number"}},
        LinesCase{"ScaleHuge", "scale = 99999999999999999999\n", {}, {"line 1: scale is whole, fit or a number"}},
        LinesCase{"ABadValueKeepsTheGoodOneBefore",
                  "scale = 3\nscale = 0\n",
                  {std::nullopt, whole(3), std::nullopt},
                  {"line 2: scale is whole, fit or a number"}},
        LinesCase{"CommentAfterValue", "sound = on # yes\n", {}, {"line 1: sound is on or off"}},
        LinesCase{"KeyboardAndPause",
                  "keyboard = on\npause = unfocused\n",
                  Settings{.keyboardPlay = true, .pause = PausePolicy::unfocused},
                  {}},
        LinesCase{"PauseNever", "pause = never\n", Settings{.pause = PausePolicy::never}, {}},
        LinesCase{"BadPause", "pause = always\n", {}, {"line 1: pause is minimised, unfocused or never, not 'always'"}},
        LinesCase{"BadKeyboard", "keyboard = 1\n", {}, {"line 1: keyboard is on or off, not '1'"}},
        LinesCase{"BinaryGarbage",
                  std::string("\x89PNG\r\n\x1a\n\0\0", 10),
                  {},
                  {"line 1: no '='", "line 2: no '='", "line 3: no '='"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsText, WhatIsWrittenReadsBackAsTheSame) {
  for (const Settings& s : {Settings{}, Settings{true, kFit, false}, Settings{false, whole(3), true},
                            Settings{std::nullopt, kWhole, std::nullopt}, kSymbolPegs, kPlainPegsMuted,
                            Settings{.keyboardPlay = false, .pause = PausePolicy::minimised},
                            Settings{.keyboardPlay = true, .pause = PausePolicy::never}}) {
    // An empty error list also shows that the header reads as comments or blank lines.
    const ParsedSettings back = parseSettings(formatSettings(s));
    EXPECT_TRUE(back.errors.empty()) << formatSettings(s);
    EXPECT_EQ(back.settings, s) << formatSettings(s);
  }
  // formatSettings({}) is the header alone, so cutting off its length leaves the lines of the
  // fields that are set, in their fixed order.
  EXPECT_EQ(formatSettings(Settings{true, whole(2), false}).substr(formatSettings({}).size()),
            "fullscreen = on\nscale = 2\nsound = off\n");
  EXPECT_EQ(formatSettings(kSymbolPegs).substr(formatSettings({}).size()), "pegs = symbols\n");
}

struct UpdateCase {
  const char* name;
  std::string text;     // the file as it is
  Settings changed;     // what the key changed
  std::string updated;  // the file after
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class SettingsUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(SettingsUpdate, ReplacesOnlyTheChangedKeysLinesAndKeepsEveryOtherByte) {
  const UpdateCase& c = GetParam();
  const std::string updated = updateSettings(c.text, c.changed);
  EXPECT_EQ(updated, c.updated);
  // Read back, whatever else the file holds, the changed settings are what it says.
  const Settings back = parseSettings(updated).settings;
  // Merging the change over what was read back alters nothing exactly when each changed field
  // already has its new value there. Had a later "sound = on" survived below a new "sound = off",
  // back would say on, the merge off, and the two would differ.
  EXPECT_EQ(mergeSettings(back, c.changed), back) << updated;
}

// A text that was empty starts with this; where a case has it in front, the update must leave it
// there once and unaltered.
const std::string kHeaderLine = formatSettings({});

// A line of a changed key is rewritten whole as "key = value", so its odd spacing goes, and
// repeats of the key are rewritten too, even one with a bad value like "sound = loud". A missing
// key goes in just before a line of a key listed after it, or else at the end: scale lands between
// fullscreen and sound, below the comment. In a text with CRLF throughout, an added line ends in
// CRLF as well. The lengths 31 and 47 count the zero bytes and differ by the 16 bytes of
// "fullscreen = on" with its newline.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsUpdate,
    ::testing::Values(
        UpdateCase{"ANewFileStartsWithTheHeader", "", {.sound = false}, kHeaderLine + "sound = off\n"},
        UpdateCase{"ACommentAndAnUnknownKeyKept",
                   "# mine\nvolume = 7\nsound = on\n",
                   {.sound = false},
                   "# mine\nvolume = 7\nsound = off\n"},
        UpdateCase{"AHandAddedLineKept",
                   kHeaderLine + "fullscreen = on\ncaptions = on\n",
                   {.fullscreen = false},
                   kHeaderLine + "fullscreen = off\ncaptions = on\n"},
        UpdateCase{
            "AChangedKeyReplacedInPlace", "  sound=on  \n# after\n\n", {.sound = false}, "sound = off\n# after\n\n"},
        UpdateCase{"AMissingKeyAppended",
                   "# mine\nvolume = 7\n\n",
                   {.captions = true},
                   "# mine\nvolume = 7\n\ncaptions = on\n"},
        UpdateCase{"AMissingKeyBeforeTheKeysListedAfterIt",
                   kHeaderLine + "fullscreen = on\n# mine\nsound = off\n",
                   {.scale = ScaleSetting{}},
                   kHeaderLine + "fullscreen = on\n# mine\nscale = whole\nsound = off\n"},
        UpdateCase{"SeveralLinesOfOneKeyAllReplaced",
                   "sound = on\n# x\nsound = loud\npegs = plain\nsound=off\n",
                   {.sound = true},
                   "sound = on\n# x\nsound = on\npegs = plain\nsound = on\n"},
        UpdateCase{"TwoKeysChangedAtOnce",
                   "hint = on\n",
                   {.fullscreen = true, .hint = false},
                   "fullscreen = on\nhint = off\n"},
        UpdateCase{"NoFinalNewlineStaysMissing", "# mine\nsound = on", {.sound = false}, "# mine\nsound = off"},
        UpdateCase{"NoFinalNewlineBeforeAnAddedLine", "# mine", {.pegSymbols = true}, "# mine\npegs = symbols\n"},
        UpdateCase{"CrLfLineEndsLeftAlone",
                   "# mine\r\nsound = on\r\nvolume = 7\r\n",
                   {.sound = false, .hint = false},
                   "# mine\r\nsound = off\r\nvolume = 7\r\nhint = off\r\n"},
        UpdateCase{"LinesItCannotReadKeptByteForByte",
                   std::string("\x89PNG\r\n\x1a\n\0\0\nscale = huge\n  # \xff\t\n", 31),
                   {.fullscreen = true},
                   std::string("\x89PNG\r\n\x1a\n\0\0\nfullscreen = on\nscale = huge\n  # \xff\t\n", 47)},
        UpdateCase{"AnUnchangedKeysBadLineKept",
                   "scale = huge\n",
                   {.pause = PausePolicy::never},
                   "scale = huge\npause = never\n"},
        UpdateCase{"NothingChangedNothingMoves", "sound=on\r\n#x", {}, "sound=on\r\n#x"},
        UpdateCase{
            "AKeyOfTheSameNameInACommentIsNoKey", "# sound = on\n", {.sound = false}, "# sound = on\nsound = off\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The second argument wins field by field, and just where it holds a value.
TEST(SettingsPrecedence, TheCommandLineWinsEachSettingItSets) {
  const Settings file{true, kFit, false};
  EXPECT_EQ(mergeSettings(file, {}), file) << "nothing on the command line: the file";
  EXPECT_EQ(mergeSettings({}, file), file) << "no file: the command line";
  EXPECT_EQ(mergeSettings(file, Settings{std::nullopt, whole(2), std::nullopt}), (Settings{true, whole(2), false}));
  EXPECT_EQ(mergeSettings(file, Settings{std::nullopt, std::nullopt, true}), (Settings{true, kFit, true}));
  // Being set is what counts, not being true: the second's sound = false beats the first's true,
  // and scale, set in neither, stays unset.
  EXPECT_EQ(mergeSettings(Settings{false, std::nullopt, true}, Settings{true, std::nullopt, false}),
            (Settings{true, std::nullopt, false}));
  EXPECT_EQ(mergeSettings(kSymbolPegs, file), (Settings{true, kFit, false, true}));
  EXPECT_EQ(mergeSettings(Settings{.keyboardPlay = true, .pause = PausePolicy::never},
                          Settings{.pause = PausePolicy::unfocused}),
            (Settings{.keyboardPlay = true, .pause = PausePolicy::unfocused}));
  EXPECT_EQ(parseScale("fit"), kFit);
  EXPECT_EQ(parseScale("whole"), kWhole);
  EXPECT_EQ(parseScale("4"), whole(4));
  EXPECT_EQ(parseScale("Fit"), std::nullopt);
}

}  // namespace
}  // namespace zwirbelix::test
