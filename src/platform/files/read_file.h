#pragma once
// The one way this program reads a file: only a regular file, opened without
// ever waiting on a FIFO or a device, and never more than the file of that
// kind can sensibly hold, so that a link to /dev/zero or a huge file without
// a line end costs a few bytes of memory, not all of it.
#include <cstddef>
#include <string>

#include "platform/files/file_calls.h"

namespace zwirbelix {

struct ReadLimit {
  std::size_t bytes = 0;      // the most that is read
  bool longerRefused = true;  // a longer file is refused (EFBIG); otherwise only its first bytes are read
};

// The bytes of the file path names, links followed; found is false without an
// error when there is no file. Anything but a regular file is refused, and
// so is a file over the limit where longer ones are refused.
FileError readRegularFile(FileCalls& calls, const std::string& path, const ReadLimit& limit, std::string& text,
                          bool& found);
// The same from a file already open: from where it stands, at most the limit.
FileError readOpenFile(FileCalls& calls, int fd, const ReadLimit& limit, std::string& text);

}  // namespace zwirbelix
