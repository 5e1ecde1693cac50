#pragma once
// Lines the window shows over the picture: a banner in the middle for as long
// as it is up (the pause) and a notice near the bottom for a moment (a
// screenshot saved, a key's setting). Boxes of the window's overlay, placed
// as on the canvas and scaled with the picture, in the game's own font, never
// drawn into the canvas, so neither a screenshot nor the game sees them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell/overlay.h"

namespace zwirbelix {

class WindowNotices {
 public:
  static constexpr std::uint64_t kNoticeMicros = 3'000'000;

  void showBanner(std::string_view text);
  void clearBanner();
  // Until untilMicros on the host's own clock; replaces the notice before.
  void showNotice(std::string_view text, std::uint64_t untilMicros);
  // The same for a sentence the player should read whole: broken between
  // words onto a second line where one is too short, shortened only past that.
  void showWrappedNotice(std::string_view text, std::uint64_t untilMicros);
  // Drops the notice once its time is over; whether the picture changed.
  bool expire(std::uint64_t nowMicros);
  // When the notice goes, if one is up.
  std::optional<std::uint64_t> deadlineMicros() const;

  // The banner's and the notice's boxes over a picture at picture (output
  // pixels): black, framed and lettered in white.
  std::vector<OverlayBox> boxes(const OverlayRect& picture) const;

  // The line as the font spells it (code page 437), shortened in the middle
  // to fit the canvas's width.
  static std::string spelled(std::string_view utf8);

 private:
  std::string banner_;
  std::vector<std::string> notice_;  // its lines
  std::uint64_t noticeUntilMicros_ = 0;
};

}  // namespace zwirbelix
