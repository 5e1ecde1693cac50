#pragma once
// The one way this program writes a file: whole or not at all. A file is
// replaced by a new one written beside it and renamed over it, or, where that
// cannot keep what the old one was (its other names, its owner and group) or
// the folder takes no new file, written into itself with the bytes it held
// kept until the new ones are flushed. Links are followed (file_path.h), the
// mode, owner and group stay, the temporary is locked and the stale ones of
// its kind go (temporary_file.h); updates of a shared file take its lock
// (file_lock.h). Nothing here prints: every step returns what failed
// (file_calls.h), and the caller says it.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/files/file_calls.h"

namespace zwirbelix {

struct Replacement {
  std::string_view head;      // the new bytes from the first on
  bool keepTail = false;      // the old bytes after the head stay; otherwise the file ends with it
  mode_t newFileMode = 0666;  // a file that was not there (the umask applies)
};
// Replaces the file path names (at the end of its links) as described above.
FileError replaceFile(FileCalls& calls, const std::string& path, const Replacement& replacement);
// Whether replaceFile could write the file as it is now, found the way it
// would: an error of its first steps, none where it could (or where the
// file is not there yet).
FileError checkReplaceable(FileCalls& calls, const std::string& path);

// Makes a new file at path holding bytes, whole or not at all, and never in
// place of one: error EEXIST when the name is taken, even at the last moment.
// Its temporary is named after temporaryOf (path when empty), so a family of
// files (numbered pictures) shares one kind of temporary and one tidy-up.
FileError createFileWhole(FileCalls& calls, const std::string& path, std::string_view bytes, mode_t mode,
                          const std::string& temporaryOf = "");

// Makes a new file holding bytes under the first of a family of numbered
// names (nameFor gives the path of a number, first to last, all in one folder)
// that no file has, and sets path to it: the same promise as createFileWhole.
// The folder is listed once and the bytes written once, to one temporary
// that is then linked to the free names in turn; a folder that takes no
// hard link gets the file written under its name, made new, flushed before
// it counts and removed again when it cannot be. With every name taken,
// nothing is written and the error says so in words of its own (EEXIST).
FileError createNumberedFile(FileCalls& calls, const std::function<std::string(int)>& nameFor, int first, int last,
                             std::string_view bytes, mode_t mode, const std::string& temporaryOf, std::string& path);

}  // namespace zwirbelix
