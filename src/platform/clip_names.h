#pragma once
// The game's voice clips and effects by file name, each spelled once: the
// game plays them by these names, and a host that shows a clip's words
// learns the name from the game and looks it up by the same one.
#include <string_view>

namespace zwirbelix {

inline constexpr std::string_view kTitleClip = "zwirbeli.wav";
inline constexpr std::string_view kByMeClip = "vonmir.wav";
inline constexpr std::string_view kClickClip = "click.wav";
inline constexpr std::string_view kBlipClip = "blip.wav";
inline constexpr std::string_view kBeepClip = "beep.wav";
inline constexpr std::string_view kOneColourClip = "1richti.wav";
inline constexpr std::string_view kTwoColoursClip = "2richti.wav";
inline constexpr std::string_view kThreeColoursClip = "3richti.wav";
inline constexpr std::string_view kFourColoursClip = "4richti.wav";
inline constexpr std::string_view kNoneInPlaceClip = "aberkein.wav";
inline constexpr std::string_view kOneInPlaceClip = "eineamri.wav";
inline constexpr std::string_view kTwoInPlaceClip = "zweiamri.wav";
inline constexpr std::string_view kThreeInPlaceClip = "dreiamri.wav";
inline constexpr std::string_view kAllInPlaceClip = "alleamri.wav";
inline constexpr std::string_view kWonClip = "gewonnen.wav";
inline constexpr std::string_view kNextRowClip = "naechste.wav";
inline constexpr std::string_view kTooBadClip = "schade.wav";
inline constexpr std::string_view kOneMinuteClip = "einemin.wav";
inline constexpr std::string_view kDoorOpenClip = "torauf.wav";
inline constexpr std::string_view kSolutionClip = "hierdie.wav";
inline constexpr std::string_view kTooSlowClip = "leiderzu.wav";
inline constexpr std::string_view kNewGameClip = "einneues.wav";
inline constexpr std::string_view kHereWeGoClip = "aufgehts.wav";
inline constexpr std::string_view kOkayClip = "okay.wav";

}  // namespace zwirbelix
