#include "terminal_io.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "user_input.h"

namespace compat {
namespace {

// Signals that end or stop a program while a prompt may have the echo off.
constexpr std::array kPromptSignals{SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU};

volatile sig_atomic_t caughtSignals[NSIG];

void RecordSignal(int signal) { caughtSignals[signal] = 1; }

// Holds the prompt signals back while it lives: each one that arrives ends the
// read (no SA_RESTART) and is raised again under the program's own handling
// when the guard ends, after the terminal guard declared later restored the terminal.
class SignalGuard {
 public:
  SignalGuard() {
    struct sigaction catcher {};
    catcher.sa_handler = RecordSignal;
    sigemptyset(&catcher.sa_mask);
    for (std::size_t i = 0; i < kPromptSignals.size(); ++i) {
      caughtSignals[kPromptSignals[i]] = 0;
      sigaction(kPromptSignals[i], nullptr, &saved_[i]);
      // A signal the program ignores does not end its prompts either.
      if (saved_[i].sa_handler != SIG_IGN) sigaction(kPromptSignals[i], &catcher, nullptr);
    }
  }
  ~SignalGuard() {
    for (std::size_t i = 0; i < kPromptSignals.size(); ++i) sigaction(kPromptSignals[i], &saved_[i], nullptr);
    for (int signal : kPromptSignals) {
      if (caughtSignals[signal] != 0) raise(signal);
    }
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  static bool AnyCaught() {
    for (int signal : kPromptSignals) {
      if (caughtSignals[signal] != 0) return true;
    }
    return false;
  }

 private:
  std::array<struct sigaction, kPromptSignals.size()> saved_{};
};

// Puts the terminal in line mode with the echo as asked while it lives.
class LineModeGuard {
 public:
  LineModeGuard(int tty, bool echo) : tty_(tty) {
    if (tcgetattr(tty_, &saved_) != 0) return;
    termios mode = saved_;
    mode.c_lflag |= ICANON;
    if (echo) {
      mode.c_lflag |= ECHO;
    } else {
      mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    }
    // Typing before a hidden prompt may have been echoed: it is not taken as the answer.
    active_ = tcsetattr(tty_, echo ? TCSANOW : TCSAFLUSH, &mode) == 0;
  }
  ~LineModeGuard() {
    if (active_) tcsetattr(tty_, TCSANOW, &saved_);
  }
  LineModeGuard(const LineModeGuard&) = delete;
  LineModeGuard& operator=(const LineModeGuard&) = delete;

  bool active() const { return active_; }

 private:
  int tty_;
  termios saved_{};
  bool active_ = false;
};

// Waits until the terminal has input; false when a prompt signal arrived
// first. The wait wakes now and then, because a signal that came just before
// it, or that another thread took, would not interrupt it.
bool WaitForInput(int tty) {
  constexpr int kSignalCheckMilliseconds = 100;
  for (;;) {
    if (SignalGuard::AnyCaught()) return false;
    pollfd ready{tty, POLLIN, 0};
    const int polled = poll(&ready, 1, kSignalCheckMilliseconds);
    if (polled > 0) return true;
    if (polled < 0 && errno != EINTR) return false;
  }
}

// Byte by byte, so that nothing after the line is taken from the terminal.
std::optional<std::string> ReadLine(int tty) {
  std::string line;
  line.reserve(kTerminalLineMax + 1);  // never moved, so no copy of a password is left behind
  char c = 0;
  for (;;) {
    const ssize_t n = WaitForInput(tty) ? read(tty, &c, 1) : 0;
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      WipeText(line);
      return std::nullopt;
    }
    if (c == '\n') break;
    if (line.size() < kTerminalLineMax) line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

bool WriteTerminal(int tty, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(tty, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<std::string> ReadTerminalLine(int tty, std::string_view prompt, bool echo) {
  SignalGuard signals;
  std::optional<std::string> line;
  {
    LineModeGuard mode(tty, echo);
    // A password is never read where it would be shown.
    if (!mode.active() && !echo) return std::nullopt;
    if (!WriteTerminal(tty, prompt)) return std::nullopt;
    line = ReadLine(tty);
  }
  // Neither the line end after a hidden answer nor the end of input was shown.
  if (!echo || !line) WriteTerminal(tty, "\n");
  return line;
}

}  // namespace compat
