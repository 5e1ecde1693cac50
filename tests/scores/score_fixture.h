#pragma once
// What the score tests share: a game past its mouse and sound set-up, and
// the texts and records of the score file. Tests that touch "quorz.dat" run in
// a ScratchDirectory of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "mouse/mausmodl.h"
#include "scores/score_file.h"
#include "scores/scores.h"
#include "sound/sound_fixture.h"

namespace zwirbelix::testing {

inline constexpr const char* kToday = "12-23-2026";

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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

// A game past the mouse and sound set-up of its start-up, so clips take their time.
struct ScoreGame : SoundGame {
  ScoreGame() { buildInterruptStub(game.machine, game.mouse); }

  ScoreTable& table() { return game.scoreTable; }
  // The clips played so far, by name, in order.
  std::vector<std::string> clips() const {
    std::vector<std::string> names;
    for (const ClipRecord& clip : machine.clipLog) names.push_back(clip.name);
    return names;
  }
};

inline ScoreEntry entry(std::string name, std::string time, std::string attempts, std::string outcome) {
  return ScoreEntry{.name = std::move(name),
                    .date = kToday,
                    .time = std::move(time),
                    .attempts = std::move(attempts),
                    .outcome = std::move(outcome)};
}

}  // namespace zwirbelix::testing
