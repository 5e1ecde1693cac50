// A score file of any bytes: loading it never fails; every save leaves the
// table's ten records followed by the bytes that lay past them; once saved,
// the table loads back equal and saving it again changes no byte; and no
// other file is left in the directory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/unwind.h"
#include "scores/score_file.h"
#include "scores/score_record.h"
#include "scratch.h"

namespace zwirbelix::fuzz {
namespace {

std::string readAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fail("cannot write the score file");
}

// The table as the file holds it: each record by the write rule.
std::string records(const ScoreTable& table) {
  std::string bytes;
  for (std::size_t k = 1; k <= ScoreTable::size(); ++k) bytes += scoreRecord(table(k));
  return bytes;
}

// Saves the table and checks the file: the ten records by the write rule,
// then whatever lay past them before.
std::string saveAndRead(Machine& machine, ScoreTable& table, const std::string& before) {
  saveScoreTable(machine, table);
  const std::string file = readAll(kScoreFileName);
  if (file.size() != std::max<std::size_t>(before.size(), kScoreFileBytes)) fail("the saved file has the wrong size");
  if (file.compare(0, kScoreFileBytes, records(table)) != 0) fail("the saved file does not hold the table");
  if (before.size() > kScoreFileBytes && file.compare(kScoreFileBytes, std::string::npos, before, kScoreFileBytes) != 0)
    fail("the bytes past the ten records were not kept");
  return file;
}

void roundTrip(const std::string& bytes) {
  writeAll(kScoreFileName, bytes);
  HeadlessHost host;
  Machine machine{host};
  machine.environment.inheritProcess = false;
  ScoreTable table;
  try {
    loadScoreTable(machine, table);
    const std::string first = saveAndRead(machine, table, bytes);
    // The first save settles what the load read or made up (short texts of
    // default and empty entries, times that normalise once more); from then
    // on what is saved loads back equal and saves the same bytes again.
    loadScoreTable(machine, table);
    const std::string second = saveAndRead(machine, table, first);
    const ScoreTable saved = table;
    loadScoreTable(machine, table);
    if (table != saved) fail("the saved table loads back different");
    if (saveAndRead(machine, table, second) != second) fail("saving the table loaded back changed the file");
  } catch (const ProgramExit& exit) {
    fail("stopped on a file error, status " + std::to_string(exit.status));
  }
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    ++entries;
    if (entry.path().filename() != kScoreFileName) fail("stray file " + entry.path().string());
  }
  if (entries != 1) fail("the score file is gone");
}

}  // namespace
}  // namespace zwirbelix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zwirbelix::fuzz::ScratchDirectory scratch;
  zwirbelix::fuzz::roundTrip(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
