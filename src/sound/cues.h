#pragma once
// Which clip the game plays at which event: the one list of them.
#include <array>
#include <span>
#include <string_view>

namespace zwirbelix {

struct Cue {
  std::string_view clip;
  std::string_view event;
};

// After a row is scored: the clip for 0..4 colour matches ("" for none) and
// the one for 0..4 pegs in their right place.
inline constexpr std::array<std::string_view, 5> kColourMatchClips = {"", "1richti.wav", "2richti.wav", "3richti.wav",
                                                                      "4richti.wav"};
inline constexpr std::array<std::string_view, 5> kPlaceMatchClips = {"aberkein.wav", "eineamri.wav", "zweiamri.wav",
                                                                     "dreiamri.wav", "alleamri.wav"};

std::span<const Cue> cueTable();

}  // namespace zwirbelix
