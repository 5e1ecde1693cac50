// The picture written straight into the window's pixels against the one
// SDL's software renderer drew before: the canvas in a texture, blown up by a
// whole number into a second texture and smoothly shrunk to the fitted size,
// or stretched by the logical size, on an SDL software renderer drawing into
// a surface. Every window pixel within 1/255 per channel, the canvas in the
// same place; and the rows a change of the canvas shows in.
#include "host/sdl/video/picture_scaler.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "host/sdl/sdl_support.h"
#include "host/sdl/video/window_geometry.h"

namespace zwirbelix::test {
namespace {

constexpr int kW = 640;
constexpr int kH = 480;

using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDestroyer<SDL_FreeSurface>>;

// Every pixel a colour of its own choosing, so that every edge between two
// canvas pixels is one where a mixed window pixel shows.
std::vector<std::uint8_t> noisyFrame(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(kW * kH));
  for (auto& p : frame) p = static_cast<std::uint8_t>(random() & 15);
  return frame;
}

PixelLut lutFor(const SDL_PixelFormat& format) {
  // Far apart in every channel, the mixtures easy to tell from each other.
  PixelLut lut{};
  for (int i = 0; i < 16; ++i) {
    lut[static_cast<std::size_t>(i)] = SDL_MapRGB(&format, static_cast<Uint8>(i * 17), static_cast<Uint8>(255 - i * 13),
                                                  static_cast<Uint8>((i * 89) & 255));
  }
  return lut;
}

struct Picture {
  SurfaceHandle surface;
  Rect canvas;  // where the canvas was drawn
};

// The canvas as SDL's software renderer drew it into a window of that size.
Picture drawnBySdl(Size window, bool fit, Uint32 format, std::span<const std::uint8_t> frame, const PixelLut& lut) {
  Picture picture{SurfaceHandle(SDL_CreateRGBSurfaceWithFormat(0, window.w, window.h, 32, format)), {}};
  RendererHandle renderer(SDL_CreateSoftwareRenderer(picture.surface.get()));
  TextureHandle texture(SDL_CreateTexture(renderer.get(), format, SDL_TEXTUREACCESS_STATIC, kW, kH));
  std::vector<std::uint32_t> texels(frame.size());
  std::transform(frame.begin(), frame.end(), texels.begin(), [&](std::uint8_t p) { return lut[p & 15]; });
  SDL_UpdateTexture(texture.get(), nullptr, texels.data(), kW * 4);
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
  const bool large = window.w >= kW && window.h >= kH;
  TextureHandle prescaled;
  if (!(large && fit)) {
    SDL_RenderSetLogicalSize(renderer.get(), kW, kH);
    SDL_RenderSetIntegerScale(renderer.get(), large ? SDL_TRUE : SDL_FALSE);
    SDL_SetTextureScaleMode(texture.get(), large ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderClear(renderer.get());
    SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer.get(), &sx, &sy);
    picture.canvas = scaledRect(window, sx, sy);
  } else {
    picture.canvas = fitRect(window);
    const SDL_Rect to{picture.canvas.x, picture.canvas.y, picture.canvas.w, picture.canvas.h};
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    SDL_RenderClear(renderer.get());
    if (const std::optional<int> k = prescaleFor(picture.canvas.w, 0)) {
      prescaled.reset(SDL_CreateTexture(renderer.get(), format, SDL_TEXTUREACCESS_TARGET, kW * *k, kH * *k));
      SDL_SetTextureScaleMode(prescaled.get(), SDL_ScaleModeLinear);
      SDL_SetRenderTarget(renderer.get(), prescaled.get());
      SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer.get(), nullptr);
      SDL_RenderClear(renderer.get());
      SDL_RenderCopy(renderer.get(), prescaled.get(), nullptr, &to);
    } else {
      SDL_RenderCopy(renderer.get(), texture.get(), nullptr, &to);
    }
  }
  SDL_RenderPresent(renderer.get());
  return picture;
}

PixelRows rowsOf(SDL_Surface* surface) { return {static_cast<std::uint8_t*>(surface->pixels), surface->pitch}; }

// The whole window written by the scaler, black bands and all.
SurfaceHandle written(PictureScaler& scaler, Uint32 format, std::span<const std::uint8_t> frame, const PixelLut& lut) {
  const Size size = scaler.window();
  SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, format));
  SDL_FillRect(surface.get(), nullptr, 0x12345678);  // what was there before: all of it must be written over
  scaler.clearBands(rowsOf(surface.get()), {0, size.h}, SDL_MapRGB(surface->format, 0, 0, 0));
  scaler.writeRows(frame, lut, rowsOf(surface.get()), {0, size.h});
  return surface;
}

std::uint32_t pixelAt(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// The largest difference of any channel between the two pictures, and where.
struct Difference {
  int most = 0, x = 0, y = 0;
};
Difference differenceOf(SDL_Surface* a, SDL_Surface* b) {
  Difference d;
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) {
      const std::uint32_t p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        const int delta = std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255));
        if (delta > d.most) d = {delta, x, y};
      }
    }
  }
  return d;
}

struct Case {
  const char* name;
  Size window;
  bool fit;
};
// The screens of the desktop's smoke tests and the ones players have.
const Case kCases[] = {
    {"whole, scale 1", {640, 480}, false},
    {"whole, scale 2", {1280, 960}, false},
    {"whole, letterboxed at 2", {1300, 1000}, false},
    {"whole, a 1080p screen", {1920, 1080}, false},
    {"shrunk, the canvas's shape", {400, 300}, false},
    {"shrunk, bands above and below", {320, 300}, false},
    {"shrunk, bands at the sides", {500, 300}, false},
    {"shrunk by a pixel", {639, 479}, false},
    {"shrunk, fit chosen", {400, 300}, true},
    {"fit, the 1366 x 768 laptop's window", {960, 720}, true},
    {"fit, fullscreen 1366 x 768", {1366, 768}, true},
    {"fit, fullscreen 1920 x 1080", {1920, 1080}, true},
    {"fit, a whole multiple, letterboxed", {1280, 1200}, true},
    {"fit, pillarboxed", {1000, 600}, true},
    {"fit, letterboxed", {800, 900}, true},
    {"fit, a little above the canvas", {641, 481}, true},
};

TEST(PictureScaler, DrawsWhatSdlsSoftwareRendererDrew) {
  const auto frame = noisyFrame(1);
  for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ABGR8888}) {
    PixelFormatHandle pixelFormat(SDL_AllocFormat(format));
    const PixelLut lut = lutFor(*pixelFormat);
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", " + SDL_GetPixelFormatName(format));
      const Picture sdl = drawnBySdl(c.window, c.fit, format, frame, lut);
      PictureScaler scaler(c.window, c.fit);
      EXPECT_EQ(scaler.picture(), sdl.canvas);
      EXPECT_EQ(picturePlacement(c.window, c.fit), sdl.canvas);
      const SurfaceHandle ours = written(scaler, format, frame, lut);
      const Difference d = differenceOf(ours.get(), sdl.surface.get());
      EXPECT_LE(d.most, 1) << "at (" << d.x << ", " << d.y << ")";
    }
  }
}

// Where the canvas changes in some rows, writing only the window rows named
// gives the picture a full redraw gives; no change names none.
TEST(PictureScaler, RowsShowingAChangeAreAllThatChange) {
  const Uint32 format = SDL_PIXELFORMAT_RGB888;
  PixelFormatHandle pixelFormat(SDL_AllocFormat(format));
  const PixelLut lut = lutFor(*pixelFormat);
  const auto before = noisyFrame(2);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PictureScaler scaler(c.window, c.fit);
    std::array<bool, kH> unchanged{};
    EXPECT_TRUE(scaler.rowsShowing(unchanged).empty());
    for (const std::vector<int>& changedRows :
         {std::vector<int>{0}, std::vector<int>{17, 18, 200}, std::vector<int>{479}}) {
      auto after = before;
      std::array<bool, kH> changed{};
      for (const int r : changedRows) {
        changed[static_cast<std::size_t>(r)] = true;
        for (int x = 0; x < kW; ++x) {
          auto& p = after[static_cast<std::size_t>(r * kW + x)];
          p = static_cast<std::uint8_t>((p + 1 + x % 15) & 15);
        }
      }
      const SurfaceHandle full = written(scaler, format, after, lut);
      const SurfaceHandle patched = written(scaler, format, before, lut);
      const std::vector<RowRange> rows = scaler.rowsShowing(changed);
      int count = 0;
      for (const RowRange& r : rows) {
        scaler.writeRows(after, lut, rowsOf(patched.get()), r);
        count += r.bottom - r.top;
      }
      EXPECT_EQ(differenceOf(full.get(), patched.get()).most, 0);
      // No more than the rows a changed canvas row covers, and the one mixed at each of its edges.
      const int most = static_cast<int>(changedRows.size()) * ((scaler.picture().h + kH - 1) / kH + 2);
      EXPECT_LE(count, most);
      EXPECT_GT(count, 0);
    }
  }
}

}  // namespace
}  // namespace zwirbelix::test
