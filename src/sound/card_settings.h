#pragma once
// The sound card's settings as the BLASTER variable gives them.
#include <cstdint>

#include "platform/machine.h"

namespace zwirbelix {

// Card settings from BLASTER; a setting whose letter is missing keeps its value.
void readBlasterSettings(Machine& m, std::int16_t& dma, std::int16_t& port, std::int16_t& irq);

}  // namespace zwirbelix
