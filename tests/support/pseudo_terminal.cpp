/*
 * Runs a child program on a pseudo-terminal made by forkpty and drives it from the master side.
 * ReadSome gathers the output into shown_, and both WaitFor and Wait call it; Type writes keys
 * back. WaitFor searches only past waitedTo_, so successive waits match successive prompts. Wait
 * collects the child's status and sets pid_ to -1, so the destructor does not wait on it a second
 * time. The master descriptor stays open until destruction, so shown_ and Echoes still work after
 * the child ends.
 */
#include "pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "forked_child.h"

namespace testsupport {

PseudoTerminalChild::PseudoTerminalChild(const std::string& program, const std::vector<std::string>& args,
                                         const std::vector<std::string>& unsetVariables) {
  // The argv pointers point into program and args, which live through the fork; in the child they
  // stay valid until execv replaces the process image.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    for (const std::string& name : unsetVariables) unsetenv(name.c_str());
    execv(program.c_str(), argv.data());
    // Reached only when execv failed; _exit leaves the parent's atexit handlers and its copied
    // stdio buffers alone.
    _exit(127);
  }
}

PseudoTerminalChild::~PseudoTerminalChild() {
  if (pid_ > 0) WaitForChild(pid_, std::chrono::milliseconds(0));
  if (master_ >= 0) close(master_);
}

bool PseudoTerminalChild::ReadSome(std::chrono::milliseconds timeout) {
  pollfd ready{master_, POLLIN, 0};
  const int polled = poll(&ready, 1, static_cast<int>(timeout.count()));
  if (polled <= 0) return false;
  char buffer[1024];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  // EIO: the child closed its side of the terminal.
  if (n <= 0) return false;
  shown_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PseudoTerminalChild::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::size_t found = shown_.find(text, waitedTo_);
    if (found != std::string::npos) {
      // Example: with shown_ "a> b> ", two waits for "> " match at 1 and then at 4, and waitedTo_
      // becomes 3 and then 6.
      waitedTo_ = found + text.size();
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(left)) return false;
  }
}

void PseudoTerminalChild::Type(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    // Any error other than an interrupted write drops the rest of the keys.
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<int> PseudoTerminalChild::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Each slice ends after 100 ms without output or when the child's side closes, so draining stops
  // early once the program goes quiet.
  while (std::chrono::steady_clock::now() < deadline && ReadSome(std::chrono::milliseconds(100))) {
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const std::optional<int> status = WaitForChild(pid_, std::max(left, std::chrono::milliseconds(0)));
  pid_ = -1;
  // Output still buffered in the terminal after the child ended is taken without waiting.
  while (ReadSome(std::chrono::milliseconds(0))) {
  }
  return status;
}

bool PseudoTerminalChild::Echoes() const {
  termios mode{};
  return tcgetattr(master_, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
}

}  // namespace testsupport
