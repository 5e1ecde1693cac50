#pragma once
// A replay carried in an address's fragment, as the page shares one:
// "...#replay=" then the replay's text deflated (raw, no zlib header) and
// written in base64url without padding. Native builds only: it needs zlib.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_calls.h"

namespace zwirbelix {

inline constexpr std::string_view kReplayLinkMark = "replay=";

// Whether an argument is a link or a bare fragment rather than a file's name.
bool looksLikeReplayLink(std::string_view text);

// The replay's text a link, a fragment ("#replay=...", "replay=...") or the
// bare code holds; nullopt and why set to one line when it holds none.
// Inflating stops at most bytes: no link makes more than a replay file may hold.
std::optional<std::string> replayTextOfLink(std::string_view link, std::size_t most, std::string& why);

// What a --replay or --verify argument holds: a link's replay or a file's
// bytes, at most most of them. Each program words its own line from what
// went wrong.
struct ReplayTextRead {
  enum class Fault { none, link, file, noFile };
  std::optional<std::string> text;
  Fault fault = Fault::none;
  std::string why;  // the link's fault in one line
  FileError error;  // the file's
};
ReplayTextRead readReplayText(const std::string& linkOrPath, std::size_t most, FileCalls& calls);
// What went wrong, in one line about `what` (the replay as its program names
// it); "" when the text was read.
std::string replayReadFault(const ReplayTextRead& read, const std::string& what);

// base64url without padding, and back (nullopt for a character outside it).
std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);

// Raw deflate, as the page's CompressionStream('deflate-raw') makes it.
std::string deflateRaw(std::string_view bytes);
std::optional<std::string> inflateRaw(std::string_view bytes, std::size_t most);

}  // namespace zwirbelix
