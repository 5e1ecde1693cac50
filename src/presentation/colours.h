#pragma once
// The palette indices the game draws with, by what they show.
#include "platform/canvas.h"

namespace zwirbelix {

inline constexpr int kBlack = 0;
inline constexpr int kTimeSpentRed = 4;  // a spent column of the time bar
inline constexpr int kFrameColour = 7;   // where a fill in a frame, button or square stops
inline constexpr int kRimColour = 9;     // where a fill in a hole stops
inline constexpr int kLightGreen = 10;
inline constexpr int kLightRed = 12;
inline constexpr int kWhite = 15;
// The title and the score board turn this entry brown for the lettering's shadows.
inline constexpr int kShadowEntry = 13;
inline constexpr PaletteValue kShadowBrown = paletteValue(27, 16, 0);

}  // namespace zwirbelix
