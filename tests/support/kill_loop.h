#pragma once
// A writer killed at random moments: the same write runs over and over in a
// child that is killed after a random time of up to about three writes, so
// that kills land everywhere in a write. The caller checks what the killed
// write left after each round, counts it in a KillTally, and has the tally
// said and checked in one line: "saves killed: 300, of them left a
// temporary: 181, broken files: 0, stray files: 0". No torn file and nothing
// stray after the next write is the point; a loop whose kills never landed
// mid-write (no temporary left) proved nothing and fails too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

namespace zwirbelix::test {

// How long one write takes here (at least 50 us), from a few runs of it.
inline long microsPerWrite(int runs, const std::function<void()>& write) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) write();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  return std::max<long>(50, static_cast<long>(micros.count()) / runs);
}

// Runs write(0), write(1), ... in a child from the moment it has started and
// kills it at a random moment; whether the kill ended it (not the child itself).
inline bool writeKilledAtRandom(const std::function<void(int)>& write, long writeMicros, std::mt19937& random) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(ready[0]);
    [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
    for (int i = 0;; ++i) write(i);
  }
  ::close(ready[1]);
  char byte = 0;
  const bool started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  if (started)
    std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<unsigned>(3 * writeMicros)));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return started && WIFSIGNALED(status);
}

// What the rounds of killed writes left, counted after each kill.
struct KillTally {
  int killed = 0;
  int leftTemporary = 0;  // rounds whose kill left a temporary behind
  int torn = 0;           // files neither old nor new
  int stray = 0;          // rounds after whose next write anything else was left
};

// Says the tally in one line, "<writes> killed: ..., <tornFiles>: ...", and checks it.
inline void expectKillsHarmless(const char* writes, const char* tornFiles, const KillTally& tally,
                                const char* noKillLanded) {
  std::printf("%s killed: %d, of them left a temporary: %d, %s: %d, stray files: %d\n", writes, tally.killed,
              tally.leftTemporary, tornFiles, tally.torn, tally.stray);
  EXPECT_EQ(tally.torn, 0);
  EXPECT_EQ(tally.stray, 0);
  EXPECT_GT(tally.leftTemporary, 0) << noKillLanded;
}

}  // namespace zwirbelix::test
