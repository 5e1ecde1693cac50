/*
 * Computes window scales, picture rectangles and point conversions from sizes alone, keeping no
 * state. Whole-number scales and largestFit take the tighter of width and height, and fitRect
 * centres what largestFit returns. A rectangle in renderer output pixels has to pass through
 * outputToWindow before canvasPointAt or windowPointOf can use it, since both expect window
 * pixels.
 */
#include "host/sdl/video/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"

namespace zwirbelix {

namespace {

constexpr int kCanvasW = Canvas::kWidth;
constexpr int kCanvasH = Canvas::kHeight;
// What a desktop's window decorations are guessed to take.
constexpr int kBordersW = 16;
constexpr int kBordersH = 48;

// Rounds towards minus infinity, where plain division rounds towards zero: -1 over 3 gives -((1 +
// 2) / 3) = -1, not 0. b must be positive.
int floorDiv(long a, long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

float asFloat(int v) { return static_cast<float>(v); }

}  // namespace

Size roomForPicture(Size usable) {
  return {std::max(kCanvasW, usable.w - kBordersW), std::max(kCanvasH, usable.h - kBordersH)};
}

int wholeScaleThatFits(Size room) { return std::max(1, std::min(room.w / kCanvasW, room.h / kCanvasH)); }

// The allowance for borders is taken off only when no factor is wanted. A wanted 4 where the
// usable area holds 3 gives 3.
int chosenWholeScale(int wanted, Size usable) {
  // A wanted factor may fill the usable area exactly; only one larger would
  // open the window partly off the screen, its title bar out of reach.
  if (wanted > 0) return std::min(wanted, wholeScaleThatFits(usable));
  return wholeScaleThatFits(roomForPicture(usable));
}

Size largestFit(Size room) {
  // Cross-multiplying compares the shapes without rounding; the tighter side is filled and the
  // other rounded down.
  return room.w * kCanvasH <= room.h * kCanvasW ? Size{room.w, room.w * kCanvasH / kCanvasW}
                                                : Size{room.h * kCanvasW / kCanvasH, room.h};
}

Rect fitRect(Size output) {
  const Size size = largestFit(output);
  return {(output.w - size.w) / 2, (output.h - size.h) / 2, size.w, size.h};
}

std::optional<int> prescaleFor(int fittedW, int maxTextureSize) {
  // Rounded up: a picture 2.5 canvas widths wide gives 3, or 2 under a texture limit of two
  // widths. At exactly 3 widths there is none.
  int prescale = (fittedW + kCanvasW - 1) / kCanvasW;
  if (maxTextureSize > 0) prescale = std::min(prescale, maxTextureSize / kCanvasW);
  if (fittedW == prescale * kCanvasW || prescale < 2) return std::nullopt;
  return prescale;
}

float logicalScale(Size output) {
  if (output.w <= 0 || output.h <= 0) return 1;
  // As SDL compares the shapes: in float, equal within a hair.
  const float wanted = asFloat(kCanvasW) / asFloat(kCanvasH);
  const float shape = asFloat(output.w) / asFloat(output.h);
  const bool byWidth = std::abs(wanted - shape) < 0.0001f || wanted > shape;
  if (output.w >= kCanvasW && output.h >= kCanvasH) {
    return asFloat(std::max(1, byWidth ? output.w / kCanvasW : output.h / kCanvasH));
  }
  return byWidth ? asFloat(output.w) / asFloat(kCanvasW) : asFloat(output.h) / asFloat(kCanvasH);
}

Rect scaledRect(Size output, float sx, float sy) {
  const int w = static_cast<int>(asFloat(kCanvasW) * sx);
  const int h = static_cast<int>(asFloat(kCanvasH) * sy);
  return {(output.w - w) / 2, (output.h - h) / 2, w, h};
}

Rect outputToWindow(Rect r, Size output, Size window) {
  const float fx = output.w > 0 ? asFloat(window.w) / asFloat(output.w) : 1.0f;
  const float fy = output.h > 0 ? asFloat(window.h) / asFloat(output.h) : 1.0f;
  return {static_cast<int>(asFloat(r.x) * fx), static_cast<int>(asFloat(r.y) * fy), static_cast<int>(asFloat(r.w) * fx),
          static_cast<int>(asFloat(r.h) * fy)};
}

bool letterboxed(Rect canvas, Size output) { return canvas.w < output.w || canvas.h < output.h; }

Point canvasPointAt(Point window, Rect canvas) {
  if (canvas.w <= 0 || canvas.h <= 0) return {};
  // Floored so that points left of or above the canvas come out negative instead of landing on
  // pixel 0.
  return {floorDiv(static_cast<long>(window.x - canvas.x) * kCanvasW, canvas.w),
          floorDiv(static_cast<long>(window.y - canvas.y) * kCanvasH, canvas.h)};
}

Point windowPointOf(Point canvasPixel, Rect canvas) {
  const auto onScreen = [](int at, int size, int canvasSize) {
    const long middle = (2L * at + 1) * size / (2L * canvasSize);
    // With 5 window pixels over 4 canvas pixels, pixel 1 has its middle at 15 / 8 = 1, which maps
    // back to 0; its first window pixel, (5 + 3) / 4 = 2, maps back to 1.
    const long first = (static_cast<long>(at) * size + canvasSize - 1) / canvasSize;
    return static_cast<int>(std::max(middle, first));
  };
  return {canvas.x + onScreen(canvasPixel.x, canvas.w, kCanvasW),
          canvas.y + onScreen(canvasPixel.y, canvas.h, kCanvasH)};
}

}  // namespace zwirbelix
