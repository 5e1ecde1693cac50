#pragma once
// The sound card's settings, its port-level driver, the clip player and the cues.
#include <cstdint>
#include <string_view>

#include "game/game.h"

namespace zwirbelix {

// Card settings from BLASTER.
void readBlasterSettings(Game& g, std::int16_t& dma, std::int16_t& port, std::int16_t& irq);

// Driver.
void dspWrite(Game& g, int value);
void setSpeaker(Game& g, int on);
void pauseDmaOutput(Game& g, int resume);
void masterVolume(Game& g, std::int16_t& right, std::int16_t& left, int readBack);
void startDmaOutput(Game& g, std::int32_t segment, std::int32_t offset, std::int32_t length, std::int32_t rate);
std::int16_t dmaOutputDone(Game& g);  // -1 once the block has moved, else 0
// startDmaOutput telling whether a block went out: false when the channel is
// rejected, no card is configured or the DSP did not take the commands.
bool startDmaBlock(Game& g, std::int32_t segment, std::int32_t offset, std::int32_t length, std::int32_t rate);

// Clip player: plays the file named by clipName.
void playClip(Game& g);
// Places the player's 32767-byte buffer in the machine's memory (start-up).
void createSoundBuffer(Game& g);
// The usual way to play a cue: clipName, then playClip.
void playCue(Game& g, std::string_view clip);

}  // namespace zwirbelix
