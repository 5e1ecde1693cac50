#pragma once
// The sound card's port-level driver: DSP commands, the speaker, the mixer's
// master volume and one DMA block at a time.
#include <cstdint>

#include "platform/machine.h"

namespace zwirbelix {

// The card as BLASTER describes it, and the count port of the block in flight.
struct SoundCard {
  std::int16_t basePort = 0, irq = 0, dmaChannel = 0;
  std::int16_t dmaCountPort = 0;
};

void dspWrite(Machine& m, const SoundCard& card, int value);
void setSpeaker(Machine& m, const SoundCard& card, bool on);
void pauseDmaOutput(Machine& m, const SoundCard& card, bool resume);
void masterVolume(Machine& m, const SoundCard& card, std::int16_t& right, std::int16_t& left, bool readBack);
// Sends one block; false when the channel is rejected, no card is configured
// or the DSP did not take the commands.
bool startDmaBlock(Machine& m, SoundCard& card, std::int32_t segment, std::int32_t offset, std::int32_t length,
                   std::int32_t rate);
bool dmaOutputDone(Machine& m, const SoundCard& card);  // once the block has moved

}  // namespace zwirbelix
