#pragma once
// The texts and records of the score file, as the score tests write and
// expect them. Tests that touch "quorz.dat" run in a ScratchDirectory of their own.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "scores/score_file.h"
#include "scores/score_record.h"
#include "scores/score_table.h"
#include "support/files.h"
#include "support/headless_game.h"

namespace zwirbelix::test {

inline constexpr const char* kToday = "12-23-2026";

// One record literally: the fields as they lie in the file, already filled to width.
inline std::string record(const std::string& name7, const std::string& date10, const std::string& time5,
                          const std::string& attempts2, const std::string& outcome1) {
  return name7 + date10 + time5 + attempts2 + outcome1;
}

inline std::string defaultRecord() { return record("QUA-PIX", kToday, " 9 50", "7 ", "0"); }

inline std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Ten distinct records, as a played table would hold them.
inline std::string playedFile() {
  std::string bytes;
  for (int k = 1; k <= 10; ++k) {
    bytes += record("PLAYER" + std::to_string(k % 10), "01-0" + std::to_string(k % 10) + "-2025",
                    " " + std::to_string(k % 10) + " 1" + std::to_string(k % 10), " 3", k <= 4 ? "1" : " ");
  }
  return bytes;
}

inline ScoreEntry entry(std::string name, std::string time, std::string attempts, std::string outcome) {
  return ScoreEntry{.name = std::move(name),
                    .date = kToday,
                    .time = std::move(time),
                    .attempts = std::move(attempts),
                    .outcome = std::move(outcome)};
}

}  // namespace zwirbelix::test
