#pragma once
// The main screen's texts beside the board: the best entry of the score table
// and the labels of the three boxes on the right.
#include <string>

#include "platform/canvas.h"
#include "scores/score_table.h"

namespace zwirbelix {

void showBestEntryAndLabels(Canvas& c, const ScoreTable& table);

// A stored time text (" 9 50": minutes, then seconds) as shown: characters 1 to 2,
// " :", characters 3 to 5 (" 9 : 50").
std::string bestTimeText(const std::string& time);

}  // namespace zwirbelix
