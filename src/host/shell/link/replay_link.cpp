/*
 * Turns replay text into a code that can stand in a URL, and reads it back from a link, a fragment
 * or a file. deflateRaw and base64UrlEncode are the outward steps; replayTextOfLink undoes them in
 * reverse order after cutting the code out of the link. readReplayText chooses between link and
 * file by the argument's first characters and records the kind of failure, which replayReadFault
 * later puts into words.
 */
#include "host/shell/link/replay_link.h"

#include <zlib.h>

#include <array>
#include <utility>

#include "platform/files/read_file.h"

namespace zwirbelix {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A character's place in the alphabet is its six-bit value. Padding '=' is not in the alphabet, so
// it gives -1 and padded text is refused by the decoder.
int valueOf(char c) {
  const std::size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

bool looksLikeReplayLink(std::string_view text) {
  return text.starts_with("http://") || text.starts_with("https://") || text.starts_with("file://") ||
         text.starts_with("#") || text.starts_with(kReplayLinkMark);
}

std::string base64UrlEncode(std::string_view bytes) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    // Bits already written are left to fall off the top of the unsigned value. At most 4 wait from
    // the byte before, so 12 are in use at once.
    bits = bits << 8 | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      out += kAlphabet[bits >> held & 63];
    }
  }
  // The last 2 or 4 bits are filled up with zeros on the right. The single byte "A" (01000001)
  // gives 010000, then 01 becomes 010000: "QQ".
  if (held > 0) out += kAlphabet[bits << (6 - held) & 63];
  return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const int v = valueOf(c);
    if (v < 0) return std::nullopt;
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out += static_cast<char>(bits >> held & 0xFF);
    }
  }
  // One character alone cannot end a byte: a cut link.
  if (held >= 6) return std::nullopt;
  return out;
}

std::string deflateRaw(std::string_view bytes) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream, and its upper bound lets the single Z_FINISH call
  // below write everything; the string is then cut to total_out.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::optional<std::string> inflateRaw(std::string_view bytes, std::size_t most) {
  z_stream z{};
  // The negative window size selects raw deflate and must match the one in deflateRaw.
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, 16384> chunk{};
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    out.append(chunk.data(), chunk.size() - z.avail_out);
    // Checked after the append, so out may pass the limit by up to one chunk before it is refused.
    // This also overrides Z_STREAM_END; exactly `most` bytes still pass.
    if (out.size() > most) result = Z_MEM_ERROR;
    // Nothing more in and nothing out: the stream was cut short.
    if (result == Z_OK && z.avail_in == 0 && z.avail_out == chunk.size()) result = Z_BUF_ERROR;
  }
  inflateEnd(&z);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> replayTextOfLink(std::string_view link, std::size_t most, std::string& why) {
  std::string_view code = link;
  if (const std::size_t hash = code.find('#'); hash != std::string_view::npos) code.remove_prefix(hash + 1);
  // Searched only after the part up to '#' is gone, so a mark in the query before it does not
  // count: "#lang=de&replay=AbC&x=1" becomes "AbC&x=1", then "AbC" below. Text with neither mark
  // nor link prefix goes on whole as a bare code.
  if (const std::size_t mark = code.find(kReplayLinkMark); mark != std::string_view::npos) {
    code.remove_prefix(mark + kReplayLinkMark.size());
  } else if (looksLikeReplayLink(link)) {
    why = "the link carries no replay (#replay=...)";
    return std::nullopt;
  }
  // The fragment may go on with other parameters.
  if (const std::size_t amp = code.find('&'); amp != std::string_view::npos) code = code.substr(0, amp);
  const std::optional<std::string> bytes = base64UrlDecode(code);
  // An empty code decodes without error to no bytes, so it needs its own test.
  if (!bytes || bytes->empty()) {
    why = "the link's replay is not base64url: cut or changed";
    return std::nullopt;
  }
  std::optional<std::string> text = inflateRaw(*bytes, most);
  if (!text) why = "the link's replay does not inflate: cut or changed";
  return text;
}

ReplayTextRead readReplayText(const std::string& linkOrPath, std::size_t most, FileCalls& calls) {
  ReplayTextRead read;
  // Only the prefix counts: a file whose name starts with '#' or "replay=" is read as a link, and
  // a bare code is taken for a path here although replayTextOfLink would accept it.
  if (looksLikeReplayLink(linkOrPath)) {
    read.text = replayTextOfLink(linkOrPath, most, read.why);
    if (!read.text) read.fault = ReplayTextRead::Fault::link;
    return read;
  }
  std::string text;
  bool found = false;
  read.error = readRegularFile(calls, linkOrPath, {.bytes = most}, text, found);
  if (read.error) {
    read.fault = ReplayTextRead::Fault::file;
  } else if (!found) {
    read.fault = ReplayTextRead::Fault::noFile;
  } else {
    read.text = std::move(text);
  }
  return read;
}

std::string replayReadFault(const ReplayTextRead& read, const std::string& what) {
  switch (read.fault) {
    case ReplayTextRead::Fault::none: return "";
    case ReplayTextRead::Fault::link: return "the replay link: " + read.why;
    case ReplayTextRead::Fault::file: return "cannot " + read.error.action + " " + what + ": " + read.error.reason;
    case ReplayTextRead::Fault::noFile: return what + ": no such file";
  }
  return "";
}

}  // namespace zwirbelix
