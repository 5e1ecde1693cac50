#pragma once
// The mouse driver's graphics pointer, as every host draws it: B outline
// (palette index 0), W fill (index 15), . the picture beneath; the hot spot
// is the tip, the top-left pixel.
#include <array>
#include <string_view>

namespace zwirbelix::pc {

inline constexpr std::array<std::string_view, 18> kMouseArrow = {
    "B..........",  //
    "BB.........",  //
    "BWB........",  //
    "BWWB.......",  //
    "BWWWB......",  //
    "BWWWWB.....",  //
    "BWWWWWB....",  //
    "BWWWWWWB...",  //
    "BWWWWWWWB..",  //
    "BWWWWWWWWB.",  //
    "BWWWWWBBBBB",  //
    "BWWBWWB....",  //
    "BWB.BWWB...",  //
    "BB..BWWB...",  //
    "B....BWWB..",  //
    ".....BWWB..",  //
    "......BWWB.",  //
    ".......BB..",  //
};

}  // namespace zwirbelix::pc
