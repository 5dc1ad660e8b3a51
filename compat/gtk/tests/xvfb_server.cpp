/*
 * Starts Xvfb as a child process and learns its display from a pipe. StartXvfb forks; the child
 * passes the pipe's write end to the server, and the parent reads the display number from the read
 * end until a deadline.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "forked_child.h"

namespace gtktest {
namespace {

// How long the parent waits for the display number.
constexpr auto kStartTimeout = std::chrono::seconds(10);

[[noreturn]] void ExecServer(int readyFd) {
  // The server ends with the test process, however that ends.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The server's output goes to /dev/null, out of the test's output.
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  const std::string fd = std::to_string(readyFd);
  execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr);
  _exit(127);
}

// Xvfb writes its display number and a line feed to the descriptor once it takes clients.
std::string ReadDisplayNumber(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  std::string number;
  while (number.empty() || number.back() != '\n') {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
    char c = 0;
    if (read(fd, &c, 1) != 1) return {};
    number += c;
  }
  number.pop_back();
  return number;
}

}  // namespace

std::optional<std::string> StartXvfb(std::string& reason) {
  int ready[2];
  if (pipe(ready) != 0) {
    reason = "no pipe for Xvfb";
    return std::nullopt;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    ExecServer(ready[1]);
  }
  // With the child holding the only write end, a server that dies closes it, so the read ends at
  // once instead of waiting out the deadline.
  close(ready[1]);
  // A failed fork (pid below 0) reads nothing and so fails.
  const std::string number = pid > 0 ? ReadDisplayNumber(ready[0]) : std::string();
  close(ready[0]);
  if (number.empty()) {
    reason = "no X server could be started (is Xvfb installed? scripts/install-deps installs it)";
    if (pid > 0) testsupport::WaitForChild(pid, std::chrono::milliseconds(0));
    return std::nullopt;
  }
  // For example "99" becomes ":99".
  return ":" + number;
}

}  // namespace gtktest
