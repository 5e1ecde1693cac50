/*
 * Canvases go out as 8-bit palette PNGs and come back as indices with 6-bit palette entries. A
 * path or an already open stream both end in the same encoder, which also feeds the numbered
 * variant: that one encodes into memory first and hands the finished bytes to createNumberedFile,
 * so trying several numbers never encodes twice. libpng reports a fault by jumping back to the
 * setjmp of the running function, which frees its structs and returns false.
 */
#include "host/png/canvas_png.h"

#include <png.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/canvas.h"
#include "platform/files/replace_file.h"

namespace zwirbelix {

namespace {
// The result of fclose is lost here, which does no harm after reading; the writer releases its
// file and closes it by hand to see that result.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// libpng tells of a fault through these, never on standard error: the caller
// says in its one line what failed, and errno keeps why.
[[noreturn]] void pngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarned(png_structp, png_const_charp) {}

// Scales 0..255 to 0..63; the 127 rounds to the nearest step, so 130 gives 8317 / 255 = 32 and 255
// gives 63.
std::uint32_t to6(png_byte eight) { return static_cast<std::uint32_t>((eight * 63 + 127) / 255); }
}  // namespace

bool writeCanvasPng(const Canvas& canvas, const std::string& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool written = writeCanvasPng(canvas, file.get());
  // The close stands first so that it happens even when writing failed; release() keeps the
  // deleter from closing a second time.
  return std::fclose(file.release()) == 0 && written;
}

bool writeCanvasPng(const Canvas& canvas, std::FILE* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  png_infop info = png_create_info_struct(png);
  // A fault in the calls below comes back here with the value 1, so this must run before them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Eight bits an index, though there are only 16 colours, let a canvas row of one byte per pixel
  // go out without packing.
  png_set_IHDR(png, info, Canvas::kWidth, Canvas::kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::array<png_color, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    const Rgb8 c = rgb8Of(canvas.paletteEntry(i));
    colours[static_cast<std::size_t>(i)] = {c.red, c.green, c.blue};
  }
  png_set_PLTE(png, info, colours.data(), 16);
  png_write_info(png, info);
  for (int y = 0; y < Canvas::kHeight; ++y) {
    png_write_row(png, const_cast<png_bytep>(canvas.pixels() + y * Canvas::kWidth));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // stdio may still hold the last bytes, so a full disk can show up only at this flush.
  return std::fflush(file) == 0 && std::ferror(file) == 0;
}

bool readCanvasPng(const std::string& path, std::vector<std::uint8_t>& indices,
                   std::array<std::uint32_t, 16>& palette) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarned);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Any other format or size is turned away before indices or palette are touched; a fault further
  // down can leave them partly filled.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8 ||
      png_get_image_width(png, info) != Canvas::kWidth || png_get_image_height(png, info) != Canvas::kHeight) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  // A PNG may carry fewer than 16 colours; the entries it lacks stay 0.
  palette.fill(0);
  for (int i = 0; i < count && i < 16; ++i) {
    // Red sits in the low byte: red 255, green 0, blue 130 become 63 | 0 | 32 << 16 = 0x20003F.
    palette[static_cast<std::size_t>(i)] =
        to6(colours[i].red) | to6(colours[i].green) << 8 | to6(colours[i].blue) << 16;
  }
  indices.assign(static_cast<std::size_t>(Canvas::kWidth * Canvas::kHeight), 0);
  for (int y = 0; y < Canvas::kHeight; ++y) png_read_row(png, indices.data() + y * Canvas::kWidth, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::optional<std::string> writeNumberedCanvasPng(const Canvas& canvas, const std::string& folder,
                                                  const std::string& prefix) {
  FileCalls calls;
  FileError error;
  // The FileError is dropped here; the caller learns the reason from the errno the other overload
  // sets.
  return writeNumberedCanvasPng(canvas, folder, prefix, calls, error);
}

std::optional<std::string> writeNumberedCanvasPng(const Canvas& canvas, const std::string& folder,
                                                  const std::string& prefix, FileCalls& calls, FileError& error) {
  constexpr int kFirstNumber = 1;
  constexpr int kLastNumber = 9999;
  // The picture of this moment, made once, whichever number it gets.
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&data, &size);
  if (!memory) {
    error = fileError("encode", errno);
    return std::nullopt;
  }
  const bool encoded = writeCanvasPng(canvas, memory);
  // data and size are only final once the stream is closed, so the buffer is taken over after
  // this, and on failure too.
  const bool closed = std::fclose(memory) == 0;
  const std::unique_ptr<char, decltype(&std::free)> bytes(data, &std::free);
  if (!encoded || !closed) {
    error = fileError("encode", ENOMEM);
    errno = ENOMEM;
    return std::nullopt;
  }
  // An empty folder adds no slash, which would otherwise point at the root. Folder "pics", prefix
  // "shot" and number 7 make "pics/shot-0007.png".
  const std::string start = (folder.empty() ? std::string() : folder + "/") + prefix;
  const auto nameFor = [&](int number) {
    char name[32];
    std::snprintf(name, sizeof name, "-%04d.png", number);
    return start + name;
  };
  // One kind of temporary for all the numbers, so that what a killed one left goes with the next.
  std::string path;
  error = createNumberedFile(calls, nameFor, kFirstNumber, kLastNumber, std::string_view(bytes.get(), size), 0666,
                             start + ".png", path);
  if (!error) return path;
  // An error that has only words carries the number 0; EIO then keeps errno from looking like
  // success.
  errno = error.error != 0 ? error.error : EIO;
  return std::nullopt;
}

}  // namespace zwirbelix
