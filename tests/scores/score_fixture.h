#pragma once
// A game on the headless host whose current directory is a fresh, empty
// folder, so "quorz.dat" is the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "host/headless/headless_host.h"
#include "mouse/mausmodl.h"
#include "platform/machine.h"
#include "scores/score_file.h"
#include "scores/scores.h"
#include "sound/sound.h"

namespace zwirbelix::testing {

inline constexpr const char* kToday = "12-23-2026";

class ScoreDirectory {
 public:
  ScoreDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zw-scores-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  ~ScoreDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  ScoreDirectory(const ScoreDirectory&) = delete;
  ScoreDirectory& operator=(const ScoreDirectory&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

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
struct ScoreGame {
  ScoreGame() {
    machine.environment.inheritProcess = false;
    machine.environment.values["BLASTER"] = "A220 I7 D1";
    GameState& s = game.state;
    readBlasterSettings(game, s.soundDmaChannel, s.soundBasePort, s.soundIrq);
    setSpeaker(game, 1);
    createSoundBuffer(game);
    buildInterruptStub(game);
  }

  HeadlessHost host{"12:00:00", std::chrono::year{2026} / 12 / 23};
  Machine machine{host};
  Game game{machine};
  ScoreTable& table() { return game.state.scoreTable; }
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
