/*
 * Turns the starts of voice clips into a two-language caption and the time it expires. clipStarted
 * looks the clip up in a fixed table, then begins a new caption or extends the one on screen; at
 * and nextChangeMicros only compare the caller's time with untilMicros_. All times passed in must
 * come from the same clock.
 */
#include "host/shell/captions.h"

#include <array>

#include "platform/clip_names.h"

namespace zwirbelix {

namespace {

// Place counts are in lower case because they can follow a comma; opening capitalises them when
// they stand first. The array size must match the rows: too large a number would leave entries
// with an empty name.
constexpr std::array<ClipWords, 21> kClipWords = {{
    {kTitleClip, "Zwirbelix!", "Zwirbelix!"},
    {kByMeClip, "von mir", "A game made by me, for you"},
    {kOneColourClip, "Eine richtige", "One right colour", WordsKind::colourCount},
    {kTwoColoursClip, "Zwei richtige", "Two right colours", WordsKind::colourCount},
    {kThreeColoursClip, "Drei richtige", "Three right colours", WordsKind::colourCount},
    {kFourColoursClip, "Vier richtige", "Four right colours", WordsKind::colourCount},
    {kNoneInPlaceClip, "aber keine am richtigen Platz", "but none in the right place", WordsKind::placeCount},
    {kOneInPlaceClip, "eine am richtigen Platz", "one in the right place", WordsKind::placeCount},
    {kTwoInPlaceClip, "zwei am richtigen Platz", "two in the right place", WordsKind::placeCount},
    {kThreeInPlaceClip, "drei am richtigen Platz", "three in the right place", WordsKind::placeCount},
    {kAllInPlaceClip, "alle am richtigen Platz", "all in the right place", WordsKind::placeCount},
    {kWonClip, "Gewonnen!", "You won!"},
    {kNextRowClip, "Nächste Reihe", "Next row"},
    {kTooBadClip, "Schade!", "Too bad!"},
    {kOneMinuteClip, "Noch eine Minute!", "One minute left!"},
    {kDoorOpenClip, "Tor auf!", "Door open!"},
    {kSolutionClip, "Hier die Lösung.", "Here is the solution."},
    {kTooSlowClip, "Leider zu langsam.", "Sorry, too slow."},
    {kNewGameClip, "Ein neues Spiel?", "A new game?"},
    {kHereWeGoClip, "Auf geht's!", "Here we go!"},
    {kOkayClip, "Okay.", "Okay."},
}};

constexpr std::array<std::string_view, 3> kWordlessClips = {kClickClip, kBlipClip, kBeepClip};

// A line that begins the caption begins with a capital.
std::string opening(std::string_view words) {
  std::string text(words);
  // Only ASCII letters change; the first byte of a longer UTF-8 character lies outside a-z and
  // stays.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

std::span<const ClipWords> clipWordsTable() { return kClipWords; }

std::span<const std::string_view> wordlessClips() { return kWordlessClips; }

const ClipWords* clipWords(std::string_view clip) {
  for (const ClipWords& words : kClipWords) {
    if (words.clip == clip) return &words;
  }
  return nullptr;
}

void Captions::clipStarted(std::string_view clip, std::uint64_t nowMicros, std::uint64_t lengthMicros) {
  const ClipWords* words = clipWords(clip);
  if (!words) return;  // an effect: the words of the clip before stay their moment
  // A colour count followed in time by a place count reads "Two right colours, one in the right
  // place". A clip without words between them leaves lastKind_ alone, so it does not break the
  // sentence.
  const bool continues =
      words->kind == WordsKind::placeCount && lastKind_ == WordsKind::colourCount && nowMicros < untilMicros_;
  if (continues) {
    lines_.german += ", " + std::string(words->german);
    lines_.english += ", " + std::string(words->english);
  } else {
    lines_ = {opening(words->german), opening(words->english)};
  }
  lastKind_ = words->kind;
  // A 2 s clip started at 10 s stays until 13.5 s. The end is replaced, not extended, so a short
  // clip can bring it forward.
  untilMicros_ = nowMicros + lengthMicros + kLingerMicros;
}

std::optional<CaptionLines> Captions::at(std::uint64_t nowMicros) const {
  if (nowMicros >= untilMicros_) return std::nullopt;
  return lines_;
}

std::optional<std::uint64_t> Captions::nextChangeMicros(std::uint64_t nowMicros) const {
  if (nowMicros >= untilMicros_) return std::nullopt;
  // Time alone changes the caption just once, when it ends. A newly started clip moves this
  // moment, so ask again after clipStarted.
  return untilMicros_;
}

}  // namespace zwirbelix
