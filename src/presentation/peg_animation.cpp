// The dropped peg falling through its column, and the old peg bursting when
// the new one lands on it.
#include "presentation/peg_animation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "mouse/mouse.h"
#include "platform/clip_names.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "presentation/board_layout.h"
#include "presentation/colours.h"
#include "presentation/pictures.h"
#include "sound/clip_player.h"

namespace zwirbelix {

namespace {

constexpr int kFragments = 30;
constexpr int kRimRadius = 16;
constexpr int kPegCentre = 14;  // from a peg image's corner to its centre
constexpr double kFrameWaitSeconds = 0.01;
constexpr double kRowWaitSeconds = 0.01;
constexpr float kFloorY = 470.0f;
constexpr float kLeftEdgeX = 10.0f;
constexpr float kRightShare = 0.6f;
constexpr float kSideSpeed = 3.5f;
constexpr float kFallGrowth = 0.15f;
// Where a move taken back leaves the pointer: beside the code area, on the
// board's bare blue. Home lies over the fourth slot of the code the ending
// reveals, where the pointer would pass for a peg.
constexpr int kBesideCodeX = 320, kBesideCodeY = 150;

struct Fragment {
  Image image;
  float x = 0, y = 0, vx = 0, vy = 0, fall = 0;
  bool done = false;
  // Where it is drawn: its position before its last move.
  float drawnX() const { return x - vx; }
  float drawnY() const { return y - vy; }
};

void clearHole(Canvas& canvas, const Hole& hole) {
  const int cx = hole.x + kPegCentre, cy = hole.y + kPegCentre;
  canvas.drawCircle(cx, cy, kRimRadius, kRimColour);
  canvas.floodFill(cx, cy, kBlack, kRimColour);
}

// The peg in row `row` of the drop's column bursts into fragments that fly
// off and fall out of the picture. The burst reseeds the game's generator
// from the clock, as the code's drawing does.
void burstPeg(Machine& m, Sound& sound, const Pictures& pictures, const BoardLayout& layout, Random& random,
              MoveInFlight& move, const PegDrop& drop, int row) {
  Canvas& canvas = m.canvas;
  const Hole& hole = layout.board(row, drop.column);
  const Image& peg = pictures.pegImages(drop.colour);
  std::array<Fragment, kFragments> fragments;
  for (Fragment& f : fragments) f.image = canvas.captureImage(hole.x + 8, hole.y + 8, hole.x + 11, hole.y + 11);
  for (Fragment& f : fragments) {
    f.x = static_cast<float>(hole.x + kPegCentre);
    f.y = static_cast<float>(hole.y + kPegCentre);
  }
  clearHole(canvas, hole);
  move.clearedRow = row;
  move.clearedColumn = drop.column;
  const bool waits = row < 7;
  if (waits) {
    const Hole& above = layout.board(row + 1, drop.column);
    putMovePicture(canvas, move, above.x, above.y, peg);
    playClip(m, sound, kClickClip);
    takeMovePicture(canvas, move, above.x, above.y, peg);
    putMovePicture(canvas, move, above.x, above.y, peg);
  }
  random.seed(clockSeconds(m));
  int finished = 0;
  const auto draw = [&] { return static_cast<float>(random.next()); };
  for (Fragment& f : fragments) {
    const float side = draw();
    f.vx = side < kRightShare ? draw() * kSideSpeed : -draw() * kSideSpeed;
    f.vy = draw();
    f.fall = draw();
  }
  for (;;) {
    for (Fragment& f : fragments) {
      if (finished >= kFragments) break;
      if (f.done) continue;
      if (f.y <= kFloorY && f.x >= kLeftEdgeX) {
        putMovePicture(canvas, move, f.drawnX(), f.drawnY(), f.image);
      } else {
        f.done = true;
        ++finished;
      }
    }
    if (finished >= kFragments) break;
    waitSeconds(m, kFrameWaitSeconds);
    for (Fragment& f : fragments) {
      if (f.done) continue;
      takeMovePicture(canvas, move, f.drawnX(), f.drawnY(), f.image);
      f.vy = std::floor((f.vy + f.fall) * 100.0f + 0.5f) / 100.0f;
      f.x += f.vx;
      f.y += f.vy;
      f.fall += kFallGrowth;
    }
  }
  if (waits) {
    const Hole& above = layout.board(row + 1, drop.column);
    takeMovePicture(canvas, move, above.x, above.y, peg);
  }
}

}  // namespace

void dropPeg(Machine& m, Mouse& mouse, Sound& sound, const Pictures& pictures, BoardLayout& layout, Random& random,
             MoveInFlight& move, const PegDrop& drop) {
  Canvas& canvas = m.canvas;
  const Image& peg = pictures.pegImages(drop.colour);
  for (int r = 7; r >= drop.row; --r) {
    const Hole& hole = layout.board(r, drop.column);
    putMovePicture(canvas, move, hole.x, hole.y, peg);
    playClip(m, sound, kClickClip);
    waitSeconds(m, kRowWaitSeconds);
    takeMovePicture(canvas, move, hole.x, hole.y, peg);
    if (hole.colour > 0) {
      burstPeg(m, sound, pictures, layout, random, move, drop, r);
      break;
    }
  }
  Hole& target = layout.board(drop.row, drop.column);
  clearHole(canvas, target);
  canvas.xorBlit(target.x, target.y, peg);
  target.colour = drop.colour;
  move.clearedRow = 0;
  playClip(m, sound, kBlipClip);
  releasePointer(m, mouse, move);
}

void putMovePicture(Canvas& canvas, MoveInFlight& move, double x, double y, const Image& image) {
  canvas.xorBlit(x, y, image);
  move.pictures.push_back({x, y, image});
}

void takeMovePicture(Canvas& canvas, MoveInFlight& move, double x, double y, const Image& image) {
  canvas.xorBlit(x, y, image);
  auto& shown = move.pictures;
  const auto it = std::find_if(shown.begin(), shown.end(), [&](const MoveInFlight::Picture& p) {
    return p.x == x && p.y == y && p.image == image;
  });
  if (it != shown.end()) shown.erase(it);
}

namespace {

void releasePointerAt(Machine& m, Mouse& mouse, MoveInFlight& move, int x, int y) {
  setMouseRangeX(m, mouse, 0, Canvas::kWidth - 1);
  setMouseRangeY(m, mouse, 0, Canvas::kHeight - 1);
  setMousePosition(m, mouse, x, y);
  showMousePointer(m, mouse);
  move.pointerHeld = false;
}

}  // namespace

void releasePointer(Machine& m, Mouse& mouse, MoveInFlight& move) {
  releasePointerAt(m, mouse, move, kPointerHomeX, kPointerHomeY);
}

void takeBackMove(Machine& m, Mouse& mouse, const Pictures& pictures, const BoardLayout& layout, MoveInFlight& move) {
  Canvas& canvas = m.canvas;
  // The pictures first: fragments may lie over the cleared hole.
  for (const MoveInFlight::Picture& shown : move.pictures) canvas.xorBlit(shown.x, shown.y, shown.image);
  move.pictures.clear();
  if (move.clearedRow != 0) {
    const Hole& hole = layout.board(move.clearedRow, move.clearedColumn);
    clearHole(canvas, hole);
    if (hole.colour > 0) canvas.xorBlit(hole.x, hole.y, pictures.pegImages(hole.colour));
    move.clearedRow = 0;
  }
  if (move.pointerHeld) releasePointerAt(m, mouse, move, kBesideCodeX, kBesideCodeY);
}

}  // namespace zwirbelix
