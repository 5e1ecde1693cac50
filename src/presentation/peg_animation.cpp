// The dropped peg falling through its column, and the old peg bursting when
// the new one lands on it.
#include <cmath>

#include "mouse/mausmodl.h"
#include "platform/clock.h"
#include "presentation/presentation.h"
#include "sound/sound.h"

namespace zwirbelix {

namespace {

constexpr int kFragments = 30;
constexpr int kRimColour = 9;
constexpr int kRimRadius = 16;
constexpr int kPegCentre = 14;  // from a peg image's corner to its centre
constexpr double kFrameWait = 0.01;
constexpr double kRowWait = 0.01;
constexpr float kFloorY = 470.0f;
constexpr float kLeftEdgeX = 10.0f;
constexpr float kRightShare = 0.6f;
constexpr float kSideSpeed = 3.5f;
constexpr float kFallGrowth = 0.15f;

void clearHole(Game& g, const Hole& hole) {
  const int cx = hole.x + kPegCentre, cy = hole.y + kPegCentre;
  g.canvas.drawCircle(cx, cy, kRimRadius, kRimColour);
  g.canvas.floodFill(cx, cy, 0, kRimColour);
}

// Where a fragment is drawn: its position before its last move.
float drawnX(const GameState& s, int k) { return s.fragmentX[k] - s.fragmentVx[k]; }
float drawnY(const GameState& s, int k) { return s.fragmentY[k] - s.fragmentVy[k]; }

}  // namespace

void burstPeg(Game& g, int row) {
  GameState& s = g.state;
  Machine& m = g.machine;
  const Hole& hole = s.board(row, s.carrierColumn);
  const Image& peg = s.pegImages(s.pickedColour);
  for (int k = 1; k <= kFragments; ++k) {
    s.fragmentImages[k] = g.canvas.captureImage(hole.x + 8, hole.y + 8, hole.x + 11, hole.y + 11);
  }
  for (int k = 1; k <= kFragments; ++k) {
    s.fragmentDone[k] = 0;
    s.fragmentX[k] = static_cast<float>(hole.x + kPegCentre);
    s.fragmentY[k] = static_cast<float>(hole.y + kPegCentre);
  }
  clearHole(g, hole);
  const bool waits = row < 7;
  if (waits) {
    const Hole& above = s.board(row + 1, s.carrierColumn);
    g.canvas.xorBlit(above.x, above.y, peg);
    playClip(g.machine, g.sound, "click.wav");
    g.canvas.xorBlit(above.x, above.y, peg);
    g.canvas.xorBlit(above.x, above.y, peg);
  }
  s.random.seed(clockSeconds(m));
  int finished = 0;
  const auto draw = [&] { return static_cast<float>(s.random.next()); };
  for (int k = 1; k <= kFragments; ++k) {
    const float side = draw();
    s.fragmentVx[k] = side < kRightShare ? draw() * kSideSpeed : -draw() * kSideSpeed;
    s.fragmentVy[k] = draw();
    s.fragmentFall[k] = draw();
  }
  for (;;) {
    for (int k = 1; k <= kFragments && finished < kFragments; ++k) {
      if (s.fragmentDone[k] != 0) continue;
      if (s.fragmentY[k] <= kFloorY && s.fragmentX[k] >= kLeftEdgeX) {
        g.canvas.xorBlit(drawnX(s, k), drawnY(s, k), s.fragmentImages[k]);
      } else {
        s.fragmentDone[k] = 1;
        ++finished;
      }
    }
    if (finished >= kFragments) break;
    waitSeconds(m, kFrameWait);
    for (int k = 1; k <= kFragments; ++k) {
      if (s.fragmentDone[k] != 0) continue;
      g.canvas.xorBlit(drawnX(s, k), drawnY(s, k), s.fragmentImages[k]);
      s.fragmentVy[k] = std::floor((s.fragmentVy[k] + s.fragmentFall[k]) * 100.0f + 0.5f) / 100.0f;
      s.fragmentX[k] += s.fragmentVx[k];
      s.fragmentY[k] += s.fragmentVy[k];
      s.fragmentFall[k] += kFallGrowth;
    }
  }
  if (waits) {
    const Hole& above = s.board(row + 1, s.carrierColumn);
    g.canvas.xorBlit(above.x, above.y, peg);
  }
}

void dropPeg(Game& g) {
  GameState& s = g.state;
  Machine& m = g.machine;
  const Image& peg = s.pegImages(s.pickedColour);
  for (int r = 7; r >= s.currentRow; --r) {
    const Hole& hole = s.board(r, s.carrierColumn);
    g.canvas.xorBlit(hole.x, hole.y, peg);
    playClip(g.machine, g.sound, "click.wav");
    waitSeconds(m, kRowWait);
    g.canvas.xorBlit(hole.x, hole.y, peg);
    if (hole.colour > 0) {
      burstPeg(g, r);
      break;
    }
  }
  Hole& target = s.board(s.currentRow, s.carrierColumn);
  clearHole(g, target);
  g.canvas.xorBlit(target.x, target.y, peg);
  target.colour = s.pickedColour;
  playClip(g.machine, g.sound, "blip.wav");
  setMouseRangeX(g.machine, g.mouse, 0, Canvas::kWidth - 1);
  setMouseRangeY(g.machine, g.mouse, 0, Canvas::kHeight - 1);
  setMousePosition(g.machine, g.mouse, kPointerHomeX, kPointerHomeY);
  showMousePointer(g.machine, g.mouse);
}

}  // namespace zwirbelix
