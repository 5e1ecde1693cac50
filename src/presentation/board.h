#pragma once
// The board: draws it and tells where everything on it lies.
#include "platform/canvas.h"
#include "presentation/board_layout.h"
#include "presentation/pictures.h"

namespace zwirbelix {

BoardLayout drawBoard(Canvas& canvas, const Pictures& pictures);

}  // namespace zwirbelix
