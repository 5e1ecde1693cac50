#pragma once
// The game's own clips, compiled into the executable from assets/clips.
#include <cstdint>
#include <span>
#include <string_view>

namespace zwirbelix {

struct EmbeddedClip {
  std::string_view name;  // plain file name, e.g. "click.wav"
  std::span<const unsigned char> bytes;
};

std::span<const EmbeddedClip> embeddedClips();

}  // namespace zwirbelix
