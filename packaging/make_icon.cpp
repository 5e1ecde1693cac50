// Renders the desktop icons from the game's own picture data: the blue peg,
// as the game loads it and with the colours the game's palette gives it,
// scaled up sharply onto a transparent square.
//
//   make_icon OUT_DIR SIZE...   writes OUT_DIR/zwirbelix-SIZE.png for each SIZE
//
// The blue peg (colour 3) because it is the board's own blue: its body is
// entry 6, which only the game's palette turns from the default brown into
// that blue, and the white outer rim keeps it apart from dark and light panels.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "presentation/pictures.h"

namespace zwirbelix {
namespace {

constexpr int kIconColour = 3;

struct Rgba {
  png_byte red, green, blue, alpha;
};

png_byte to8(std::uint32_t six) { return static_cast<png_byte>((six & 63) * 255 / 63); }

// Whole-number scales keep every picture pixel square; where the largest one
// that fits fills less than three quarters of the icon (48 px), nearest
// neighbour to the share of the icon the peg fills at the other sizes.
int pegSide(int pegPixels, int iconPixels) {
  const int whole = iconPixels / pegPixels * pegPixels;
  if (whole * 4 >= iconPixels * 3) return whole;
  return (iconPixels * pegPixels * 2 + 32) / 64;  // 29/32 of the icon, rounded
}

std::vector<Rgba> render(const Image& peg, const Canvas& canvas, int size) {
  std::vector<Rgba> icon(static_cast<std::size_t>(size * size), Rgba{0, 0, 0, 0});
  const int side = pegSide(peg.width, size);
  const int offset = (size - side) / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int index = peg.at(x * peg.width / side, y * peg.height / side);
      if (index == 0) continue;  // index 0 is the background the peg is put on
      const PaletteValue v = canvas.paletteEntry(index);
      icon[static_cast<std::size_t>((offset + y) * size + offset + x)] = {to8(v), to8(v >> 8), to8(v >> 16), 255};
    }
  }
  return icon;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool writePng(const std::vector<Rgba>& pixels, int size, const std::string& path) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y) {
    png_write_row(png, reinterpret_cast<png_const_bytep>(pixels.data() + y * size));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file.release()) == 0;
}

}  // namespace
}  // namespace zwirbelix

int main(int argc, char** argv) {
  using namespace zwirbelix;
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon OUT_DIR SIZE...\n");
    return 2;
  }
  HeadlessHost host;
  Machine machine(host);
  const Pictures pictures = loadGameGraphics(machine.canvas);  // and the palette they are shown in
  const Image& peg = pictures.pegImages(kIconColour);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < peg.width || size > 1024) {
      std::fprintf(stderr, "make_icon: size %s is not from %d to 1024\n", argv[i], peg.width);
      return 2;
    }
    const std::string path = std::string(argv[1]) + "/zwirbelix-" + std::to_string(size) + ".png";
    if (!writePng(render(peg, machine.canvas, size), size, path)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
