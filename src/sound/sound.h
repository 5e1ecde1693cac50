#pragma once
// The sound card's settings, its port-level driver, the clip player and the cues.
#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace zwirbelix {

// The card as BLASTER describes it, and the count port of the block in flight.
struct SoundCard {
  std::int16_t basePort = 0, irq = 0, dmaChannel = 0;
  std::int16_t dmaCountPort = 0;
};

// What sound keeps: the card, and the clip player's buffer in the machine's memory.
struct Sound {
  SoundCard card;
  std::uint32_t bufferAddress = 0;  // physical address of the 32767-byte buffer
  bool bufferCreated = false;
};

// Card settings from BLASTER; a setting whose letter is missing keeps its value.
void readBlasterSettings(Machine& m, std::int16_t& dma, std::int16_t& port, std::int16_t& irq);

// Driver.
void dspWrite(Machine& m, const SoundCard& card, int value);
void setSpeaker(Machine& m, const SoundCard& card, bool on);
void pauseDmaOutput(Machine& m, const SoundCard& card, bool resume);
void masterVolume(Machine& m, const SoundCard& card, std::int16_t& right, std::int16_t& left, bool readBack);
// Sends one block; false when the channel is rejected, no card is configured
// or the DSP did not take the commands.
bool startDmaBlock(Machine& m, SoundCard& card, std::int32_t segment, std::int32_t offset, std::int32_t length,
                   std::int32_t rate);
bool dmaOutputDone(Machine& m, const SoundCard& card);  // once the block has moved

// Clip player. A clip is played to its end before the caller goes on, except
// where the caller asks not to wait.
enum class ClipWait : bool { UntilEnd, No };
void playClip(Machine& m, Sound& sound, std::string_view name, ClipWait wait = ClipWait::UntilEnd);
// Places the player's 32767-byte buffer in the machine's memory (start-up).
void createSoundBuffer(Sound& sound);

}  // namespace zwirbelix
