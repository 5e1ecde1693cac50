#pragma once
// The canvas as an indexed PNG, its palette's 6-bit components widened to 8
// bits as the window widens them: the headless host's pictures and the
// desktop's screenshots come from this one writer, so they agree to the byte.
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_calls.h"

namespace zwirbelix {

class Canvas;

bool writeCanvasPng(const Canvas& canvas, const std::string& path);
// To a file already open for writing; the caller closes it.
bool writeCanvasPng(const Canvas& canvas, std::FILE* file);
// Reads such a PNG back: indices and palette. False if it is not one.
bool readCanvasPng(const std::string& path, std::vector<std::uint8_t>& indices, std::array<std::uint32_t, 16>& palette);

// Writes the canvas as prefix-NNNN.png in folder, NNNN the first number from
// 0001 on that no file has yet; an existing file is never written over, not
// even one that appears while we look, and the picture appears whole or not
// at all. The file's path, or none (errno says why) when nothing could be written.
std::optional<std::string> writeNumberedCanvasPng(const Canvas& canvas, const std::string& folder,
                                                  const std::string& prefix);
// The same through calls; error tells why nothing was written, in its own
// words where every number is taken.
std::optional<std::string> writeNumberedCanvasPng(const Canvas& canvas, const std::string& folder,
                                                  const std::string& prefix, FileCalls& calls, FileError& error);

}  // namespace zwirbelix
