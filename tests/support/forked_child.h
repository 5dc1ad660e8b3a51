// Child processes made with fork, waited for no longer than a test may take.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace testsupport {

// The wait status of the child once it ended; nothing when it was still
// running at the deadline, and it is killed then.
inline std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return std::nullopt;
}

// Runs body in a child process and returns the code it ended with; -1 when the
// child did not end normally in time.
inline int RunForked(const std::function<int()>& body, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(body());
  const std::optional<int> status = WaitForChild(pid, timeout);
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

}  // namespace testsupport
