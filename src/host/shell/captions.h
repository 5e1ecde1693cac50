#pragma once
// The words of the game's voice clips, German as spoken and English beside
// them, and which of them stand on screen while the clips play: for hosts
// that show captions. Looked up by the clip's name alone, so a clip file of
// the player's own in the current folder keeps the same words.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zwirbelix {

// A row's answer is spoken in two clips, the colours then the places; on
// screen they read as one sentence.
enum class WordsKind { line, colourCount, placeCount };

struct ClipWords {
  std::string_view clip;
  std::string_view german;   // UTF-8, as spoken
  std::string_view english;  // UTF-8
  WordsKind kind = WordsKind::line;
};

std::span<const ClipWords> clipWordsTable();
// The effects: clips that say nothing and get no caption.
std::span<const std::string_view> wordlessClips();
// Null for a clip without words.
const ClipWords* clipWords(std::string_view clip);

struct CaptionLines {
  std::string german, english;
  bool operator==(const CaptionLines&) const = default;
};

// What the captions say at a moment, from the clips started before it.
class Captions {
 public:
  // How long the words stay after their clip has ended.
  static constexpr std::uint64_t kLingerMicros = 1'500'000;

  void clipStarted(std::string_view clip, std::uint64_t nowMicros, std::uint64_t lengthMicros);
  std::optional<CaptionLines> at(std::uint64_t nowMicros) const;
  // The next moment after nowMicros at which at() changes; none when it never will.
  std::optional<std::uint64_t> nextChangeMicros(std::uint64_t nowMicros) const;

 private:
  CaptionLines lines_;
  WordsKind lastKind_ = WordsKind::line;
  std::uint64_t untilMicros_ = 0;  // shown while nowMicros < untilMicros_
};

}  // namespace zwirbelix
