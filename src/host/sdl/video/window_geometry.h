#pragma once
// Where the canvas lands in the desktop's window, as plain arithmetic on
// sizes: the window a scale makes, the largest picture that fits, the whole
// number fit's picture is drawn at on its way, and the window point a canvas
// pixel is at and back. No SDL here: the video part asks SDL for the sizes
// and hands them in.
#include <optional>

namespace zwirbelix {

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The room a window's picture has on the desktop's usable area, its
// decorations' guessed room taken off, never less than the canvas.
Size roomForPicture(Size usable);

// The largest whole-number factor whose picture fits room; at least 1.
int wholeScaleThatFits(Size room);

// The factor a window takes: the wanted one (0: none) where its picture fits
// the usable area, else the largest that fits the room.
int chosenWholeScale(int wanted, Size usable);

// The largest picture of the canvas's shape that fits room.
Size largestFit(Size room);

// The canvas centred in output at the largest size that fits it.
Rect fitRect(Size output);

// The whole number a fitted picture of width fittedW is first scaled up by,
// so that only the screen pixel where two canvas pixels meet mixes them;
// none where the fitted size is itself a whole multiple or the renderer's
// largest texture (0: no limit) leaves no room for it.
std::optional<int> prescaleFor(int fittedW, int maxTextureSize);

// The scale SDL's logical size gives the canvas in output: the largest whole
// number where the canvas fits, else the largest that fits, the aspect kept.
float logicalScale(Size output);

// The canvas drawn at the renderer's logical scale sx, sy, centred in output
// as SDL centres it.
Rect scaledRect(Size output, float sx, float sy);

// A rectangle of renderer output pixels in window pixels (the two differ on
// high-DPI screens).
Rect outputToWindow(Rect inOutput, Size output, Size window);

// Whether canvas, in output pixels, leaves bands of output uncovered.
bool letterboxed(Rect canvas, Size output);

// The canvas pixel under a window point, where canvas is the canvas in
// window pixels; outside the canvas it lies beyond its edges.
Point canvasPointAt(Point window, Rect canvas);

// The window point the desktop pointer is put at for a canvas pixel: its
// middle, or where a window pixel shows less than two canvas pixels the first
// window pixel that starts in it; either maps back onto the same pixel.
Point windowPointOf(Point canvasPixel, Rect canvas);

}  // namespace zwirbelix
