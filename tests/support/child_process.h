#pragma once
// Runs a step of the score file in a child process: a step that might hang,
// that runs out of memory, or that must run as another user.
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/unwind.h"

namespace zwirbelix::test {

struct ChildResult {
  // The step's exit status: 0 when it returned, the status it stopped with
  // otherwise, 98 for any other exception; -1 when it was killed.
  int status = -1;
  int signal = 0;
  bool overTime = false;
  std::string output;  // what it wrote to standard error
  long peakResidentKiB = 0;
};

// A user and group id no account uses: the second user of a test run as root.
inline uid_t unusedUserId() {
  uid_t id = 47000;
  while (::getpwuid(id) != nullptr || ::getgrgid(id) != nullptr) ++id;
  return id;
}

inline ChildResult runInChild(const std::function<void()>& step, double limitSeconds = 60,
                              std::optional<uid_t> user = std::nullopt) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[1]);
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(*user) != 0 || ::setuid(*user) != 0)) ::_exit(97);
    int status = 0;
    try {
      step();
    } catch (const ProgramExit& exit) {
      status = exit.status;
    } catch (...) {
      status = 98;
    }
    std::fflush(stderr);
    ::_exit(status);
  }
  ::close(pipeFds[1]);
  ChildResult result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.overTime = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd wait{pipeFds[0], POLLIN, 0};
    if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char chunk[512];
    const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
    if (n <= 0) break;  // the child has ended (or closed its standard error)
    result.output.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int wstatus = 0;
  rusage usage{};
  ::wait4(pid, &wstatus, 0, &usage);
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  result.peakResidentKiB = usage.ru_maxrss;
  return result;
}

}  // namespace zwirbelix::test
