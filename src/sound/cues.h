#pragma once
// Which clip the game plays at which event: the one list of them.
#include <array>
#include <span>
#include <string_view>

#include "platform/clip_names.h"

namespace zwirbelix {

struct Cue {
  std::string_view clip;
  std::string_view event;
};

// After a row is scored: the clip for 0..4 colour matches ("" for none) and
// the one for 0..4 pegs in their right place.
inline constexpr std::array<std::string_view, 5> kColourMatchClips = {"", kOneColourClip, kTwoColoursClip,
                                                                      kThreeColoursClip, kFourColoursClip};
inline constexpr std::array<std::string_view, 5> kPlaceMatchClips = {kNoneInPlaceClip, kOneInPlaceClip, kTwoInPlaceClip,
                                                                     kThreeInPlaceClip, kAllInPlaceClip};

std::span<const Cue> cueTable();

}  // namespace zwirbelix
