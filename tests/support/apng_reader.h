/*
 * Parsing runs in one pass over the chunks, and the first problem stops it with a message in
 * fault, leaving whatever was read before. An fcTL opens a frame, IDAT or fdAT chunks gather its
 * compressed bytes, and the next fcTL or the IEND closes it through finishFrame. One canvas lives
 * through the whole read, so a frame that covers only part of the picture keeps the earlier pixels
 * around it. The order IHDR, PLTE, fcTL, data matters because each step relies on the sizes or
 * colours set before it.
 */
#pragma once
// An animated PNG read back frame by frame, written apart from the writer:
// every chunk's CRC and the frames' sequence numbers checked, each frame's
// rows inflated, unfiltered (all five filters) and drawn over the picture
// before it. Reads the 8-bit files the headless program writes, in true
// colour or in palette indices, and gives every picture in RGB.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace zwirbelix::test {

struct ApngFrame {
  int x = 0, y = 0, width = 0, height = 0;
  int delayNumerator = 0, delayDenominator = 0;
  std::vector<std::uint8_t> picture;  // the whole picture once this frame is drawn, RGB
};

struct Apng {
  int width = 0, height = 0;
  // Both stay -1 when no acTL is met, and since no frame count equals -1, a plain still PNG ends
  // with a fault.
  int declaredFrames = -1, plays = -1;
  bool paletted = false;
  std::vector<std::uint8_t> palette;  // RGB, three bytes an entry
  std::vector<ApngFrame> frames;
  std::string fault;  // empty when the file reads whole
};

inline Apng readApng(std::string_view file) {
  Apng apng;
  // Big-endian read of up to four bytes: 0x01 0x02 gives 1 * 256 + 2 = 258. The cast keeps bytes
  // of 0x80 and above from being sign-extended.
  const auto be = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<std::uint8_t>(file[at + static_cast<std::size_t>(i)]);
    return v;
  };
  if (file.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    apng.fault = "no PNG signature";
    return apng;
  }
  std::vector<std::uint8_t> canvas;
  std::string data;  // the current frame's deflated rows
  ApngFrame frame;
  bool inFrame = false, ended = false;
  std::uint32_t sequence = 0;
  // Closes the open frame, if there is one: inflates its rows, undoes their filters, draws them on
  // the canvas and stores a copy of the result. Returns false with fault set when the data is bad;
  // with no open frame it does nothing and returns true.
  const auto finishFrame = [&]() -> bool {
    if (!inFrame) return true;
    inFrame = false;
    const std::size_t pixel = apng.paletted ? 1 : 3;
    const std::size_t stride = static_cast<std::size_t>(frame.width) * pixel;
    // Each row has one filter byte ahead of its pixels: a true colour frame 2 wide and 3 high
    // needs 3 * (6 + 1) = 21 bytes.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(frame.height) * (stride + 1));
    uLongf size = static_cast<uLongf>(rows.size());
    // Too much data fails in uncompress itself, but too little still gives Z_OK, so the size it
    // reports has to be compared as well.
    if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())) !=
            Z_OK ||
        size != rows.size()) {
      apng.fault = "a frame's rows do not inflate to its size";
      return false;
    }
    // The row above a frame's first row counts as zeros, whatever the canvas holds there, because
    // filters work within one frame.
    std::vector<std::uint8_t> line(stride), above(stride, 0);
    for (int r = 0; r < frame.height; ++r) {
      const std::uint8_t* in = rows.data() + static_cast<std::size_t>(r) * (stride + 1);
      for (std::size_t i = 0; i < stride; ++i) {
        // The neighbours left, above and above left are taken one whole pixel back, so red is
        // predicted from red. They must be unfiltered values, hence line and not in.
        const int a = i >= pixel ? line[i - pixel] : 0, b = above[i], c = i >= pixel ? above[i - pixel] : 0;
        int predicted = 0;
        switch (in[0]) {
          case 0: break;
          case 1: predicted = a; break;
          case 2: predicted = b; break;
          case 3: predicted = (a + b) / 2; break;
          case 4: {
            // Takes the neighbour nearest to a + b - c, with ties going to a, then b. For a = 10,
            // b = 20, c = 15, p is 15 and the distances are 5, 5 and 0, so c is chosen.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
          }
          default: apng.fault = "an unknown row filter"; return false;
        }
        line[i] = static_cast<std::uint8_t>(in[1 + i] + predicted);
      }
      // The canvas is RGB even for paletted files. In a picture 10 wide, the first row of a frame
      // at x 2, y 1 starts at byte (1 * 10 + 2) * 3 = 36.
      auto out = canvas.begin() + (static_cast<std::ptrdiff_t>(frame.y + r) * apng.width + frame.x) * 3;
      if (!apng.paletted) {
        std::copy(line.begin(), line.end(), out);
      } else {
        for (const std::uint8_t index : line) {
          // The entry's last byte must exist: with two colours (6 bytes), index 1 needs 6 and
          // passes, index 2 needs 9 and fails.
          if (static_cast<std::size_t>(index) * 3 + 3 > apng.palette.size()) {
            apng.fault = "an index past the palette";
            return false;
          }
          out = std::copy_n(apng.palette.begin() + index * 3, 3, out);
        }
      }
      above = line;
    }
    frame.picture = canvas;
    apng.frames.push_back(frame);
    data.clear();
    return true;
  };
  for (std::size_t at = 8; at < file.size() && !ended;) {
    // Twelve bytes are the least a chunk takes: length, type and CRC, four each. This check must
    // precede the read of the length.
    if (at + 12 > file.size()) {
      apng.fault = "a cut chunk";
      return apng;
    }
    const std::uint32_t length = be(at, 4);
    if (at + 12 + length > file.size()) {
      apng.fault = "a cut chunk";
      return apng;
    }
    const std::string_view type = file.substr(at + 4, 4);
    const std::size_t body = at + 8;
    // The CRC covers the type and the data but not the length field. It is checked for unknown
    // chunks too, which are then skipped.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4);
    if (crc != be(body + length, 4)) {
      apng.fault = "a wrong CRC in " + std::string(type);
      return apng;
    }
    if (type == "IHDR") {
      apng.width = static_cast<int>(be(body, 4));
      apng.height = static_cast<int>(be(body + 4, 4));
      // The explicit length of 5 is needed because the text contains zero bytes, at which a plain
      // literal would end.
      apng.paletted = file.substr(body + 8, 5) == std::string_view("\x08\x03\x00\x00\x00", 5);
      if (!apng.paletted && file.substr(body + 8, 5) != std::string_view("\x08\x02\x00\x00\x00", 5)) {
        apng.fault = "neither 8-bit true colour nor 8-bit indices, without interlace";
        return apng;
      }
      canvas.assign(static_cast<std::size_t>(apng.width * apng.height) * 3, 0);
    } else if (type == "PLTE") {
      if (!apng.paletted || length % 3 != 0 || length == 0 || length > 256 * 3 || !apng.frames.empty() || inFrame) {
        apng.fault = "a palette where none belongs, or of a wrong size";
        return apng;
      }
      apng.palette.assign(file.begin() + static_cast<std::ptrdiff_t>(body),
                          file.begin() + static_cast<std::ptrdiff_t>(body + length));
    } else if (type == "acTL") {
      apng.declaredFrames = static_cast<int>(be(body, 4));
      apng.plays = static_cast<int>(be(body + 4, 4));
    } else if (type == "fcTL" || type == "fdAT") {
      // fcTL and fdAT share one count starting at 0, so a lost, doubled or swapped chunk of either
      // kind shows up here.
      if (be(body, 4) != sequence++) {
        apng.fault = "a sequence number out of order";
        return apng;
      }
      if (type == "fdAT") {
        // The first four bytes are the sequence number and must not reach the inflater.
        data.append(file.substr(body + 4, length - 4));
      } else {
        // Has to run before frame is overwritten, since it still needs the previous frame's size,
        // place and data.
        if (!finishFrame()) return apng;
        // The chunk stores width and height before x and y, while ApngFrame has the position
        // first, so the offsets are not in rising order.
        frame = {static_cast<int>(be(body + 12, 4)),
                 static_cast<int>(be(body + 16, 4)),
                 static_cast<int>(be(body + 4, 4)),
                 static_cast<int>(be(body + 8, 4)),
                 static_cast<int>(be(body + 20, 2)),
                 static_cast<int>(be(body + 22, 2)),
                 {}};
        // Bytes 24 and 25 are the dispose and blend operations. With both 0 the old picture stays
        // and the new pixels simply replace it, which is all that finishFrame does.
        if (frame.width < 1 || frame.height < 1 || frame.x + frame.width > apng.width ||
            frame.y + frame.height > apng.height || file[body + 24] != 0 || file[body + 25] != 0) {
          apng.fault = "a frame outside the picture, or one that disposes or blends";
          return apng;
        }
        inFrame = true;
      }
    } else if (type == "IDAT") {
      // IDAT may only feed the first frame, and only after its fcTL; later frames arrive as fdAT.
      if (!inFrame || !apng.frames.empty()) {
        apng.fault = "the picture is not the first frame";
        return apng;
      }
      if (apng.paletted && apng.palette.empty()) {
        apng.fault = "indices without a palette";
        return apng;
      }
      data.append(file.substr(body, length));
    } else if (type == "IEND") {
      ended = true;
    }
    at = body + length + 4;
  }
  // The last frame has no fcTL after it, so it is closed here. If that fails, finishFrame's own
  // fault is kept and the count is not compared.
  if (!ended) {
    apng.fault = "no IEND";
  } else if (finishFrame() && static_cast<int>(apng.frames.size()) != apng.declaredFrames) {
    apng.fault = "acTL's frame count is not the frames'";
  }
  return apng;
}

}  // namespace zwirbelix::test
