#pragma once
// Where a name leads: the folder and name parts of a path, the file at the
// end of its symbolic links, and a regular file opened without ever waiting
// on a FIFO or a device.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/file_calls.h"

namespace zwirbelix {

// Opening a FIFO or a device must never wait for the other side.
inline constexpr int kNoWaitOpenFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The folder part of a path ("" for none) and the name in it.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
std::string inFolder(const std::string& folder, const std::string& name);

bool sameFile(const struct stat& a, const struct stat& b);

// The file the name stands for at the end of its symbolic links (it may not
// exist yet), so that a replacement replaces the file and never the link.
FileError followLinks(FileCalls& calls, std::string& path);

// Opens the file a path names, links followed, never waiting on a FIFO or a
// device: anything but a regular file is refused, looked at before the open
// and again on what it got. fd is -1 without an error when there is no file.
FileError openRegular(FileCalls& calls, const std::string& path, int access, int& fd, struct stat& info);

}  // namespace zwirbelix
