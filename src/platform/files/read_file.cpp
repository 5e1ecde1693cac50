/*
 * Reads a file into a string under a size limit: the path version opens it and hands the
 * descriptor to the other, which reads from the current position.
 */
#include "platform/files/read_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/files/file_path.h"

namespace zwirbelix {

FileError readOpenFile(FileCalls& calls, int fd, const ReadLimit& limit, std::string& text) {
  // One byte past the limit tells a file that is too long from one that just fits.
  const std::size_t wanted = limit.longerRefused ? limit.bytes + 1 : limit.bytes;
  text.assign(wanted, '\0');
  const ssize_t got = readFully(calls, fd, text.data(), wanted);
  if (got < 0) {
    text.clear();
    return fileError("read", errno);
  }
  text.resize(static_cast<std::size_t>(got));
  // With a limit of 10 and longer files refused, 11 bytes are asked for; getting all 11 means too
  // long.
  if (text.size() > limit.bytes) {
    text.clear();
    return fileError("read", EFBIG);
  }
  return {};
}

FileError readRegularFile(FileCalls& calls, const std::string& path, const ReadLimit& limit, std::string& text,
                          bool& found) {
  text.clear();
  found = false;
  int fd = -1;
  struct stat info {};
  if (FileError e = openRegular(calls, path, O_RDONLY, fd, info)) return e;
  // No error and no descriptor: there is no file, so found stays false.
  if (fd < 0) return {};
  Descriptor held(calls, fd);
  found = true;
  return readOpenFile(calls, fd, limit, text);
}

}  // namespace zwirbelix
