#pragma once
// A writer killed at random moments: the same write runs over and over in a
// child that is killed after a random time of up to about three writes, so
// that kills land everywhere in a write. The caller checks what the killed
// write left after each round.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

}  // namespace zwirbelix::test
