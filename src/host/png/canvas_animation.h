#pragma once
// A played game as one animated PNG: every picture the machine presented, at
// the machine's own times, a picture that stays the same one longer frame,
// and each frame only the rectangle that changed, so that a whole game stays
// a small file. The colours of the whole game share one palette, which holds
// every colour any palette showed while it played; were there ever more than
// a PNG palette holds, the file is in true colour.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

namespace zwirbelix {

class CanvasAnimation {
 public:
  // The picture presented at atMicros, on the machine's clock (never earlier
  // than the one before).
  void add(const Canvas& canvas, std::uint64_t atMicros);
  // The last picture stays until atMicros, where the animation ends.
  void end(std::uint64_t atMicros);

  // Frames so far, merged as they will be written (the picture waiting for its
  // end included).
  int frames() const { return static_cast<int>(frames_.size()) + (pending_.empty() ? 0 : 1); }
  // The whole file: signature, IHDR, acTL, then fcTL with IDAT for the first
  // frame and fcTL with fdAT for each next one; empty before any picture.
  std::string encode() const;

 private:
  static constexpr std::size_t kMostColours = 256;

  struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
    std::uint64_t delayMillis = 0;
    std::string deflated;  // its filtered rows: the shared palette's indices while it holds every colour, else RGB
  };
  void emitPending(std::uint64_t endMillis);
  bool indexed() const { return colours_.size() <= kMostColours; }
  // One colour too many: every frame so far again, in true colour.
  void toTrueColour();

  std::vector<Frame> frames_;
  std::vector<std::uint8_t> shown_, shownIndexed_;      // the picture as the frames so far leave it
  std::vector<std::uint8_t> pending_, pendingIndexed_;  // the latest picture, not yet a frame: RGB, indices
  std::uint64_t pendingMillis_ = 0;
  std::vector<Rgb8> colours_;                                // the shared palette, in the order first seen
  std::unordered_map<std::uint32_t, std::uint8_t> indexOf_;  // 0xRRGGBB to its place there
};

}  // namespace zwirbelix
