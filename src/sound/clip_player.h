#pragma once
// The clip player and what sound keeps: a clip from its file in the data
// folder, or the game's own clip of that name, through the buffer to the card.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "sound/driver.h"

namespace zwirbelix {

// What sound keeps: the card, and the clip player's buffer in the machine's memory.
struct Sound {
  SoundCard card;
  std::uint32_t bufferAddress = 0;  // physical address of the 32767-byte buffer
  bool bufferCreated = false;
  std::set<std::string> refusedClips;  // files of a clip's name that are no clip, each said once
};

// A clip is played to its end before the caller goes on, except where the
// caller asks not to wait.
enum class ClipWait : bool { UntilEnd, No };
void playClip(Machine& m, Sound& sound, std::string_view name, ClipWait wait = ClipWait::UntilEnd);
// Places the player's 32767-byte buffer in the machine's memory (start-up).
void createSoundBuffer(Sound& sound);

}  // namespace zwirbelix
