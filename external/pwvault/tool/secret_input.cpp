/*
 * Reads the one-line value the vault tool stores, straight from standard input when it is a pipe
 * or file, or at a terminal with echo turned off while the prompt shows on standard error. EchoOff
 * puts the saved terminal settings back when its scope ends, including when ReadLine throws.
 * ReadLine takes one byte per read, so input after the newline stays unread.
 */
#include "secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace pwvault {
namespace {

// Turns the terminal's echo off for its lifetime.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    termios quiet{};
    if (tcgetattr(fd_, &saved_) == 0) {
      quiet = saved_;
      quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      // TCSAFLUSH also discards anything typed before the change, so no earlier keystrokes become
      // part of the value.
      if (tcsetattr(fd_, TCSAFLUSH, &quiet) == 0) return;
    }
    // Reached when the settings cannot be read or changed, so a value is never read with echo
    // still on.
    throw std::runtime_error("cannot turn off the terminal's echo to read the value");
  }
  ~EchoOff() { tcsetattr(fd_, TCSAFLUSH, &saved_); }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
};

// Byte by byte, so that nothing after the line is taken from the input.
SecretBytes ReadLine(int fd, std::size_t maxSize) {
  SecretBytes line;
  // Room for the largest accepted value up front, so the buffer is never reallocated while the
  // value is read.
  line.reserve(maxSize + 1);
  unsigned char c = 0;
  for (;;) {
    ssize_t n = read(fd, &c, 1);
    // A read interrupted by a signal is retried rather than treated as an error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot read the value from standard input");
    // End of input also ends the line, so a last line without a newline is accepted.
    if (n == 0 || c == '\n') break;
    // Checked before the push: with maxSize 4, the fifth byte throws.
    if (line.size() == maxSize) throw std::runtime_error("the value is longer than " + std::to_string(maxSize) + " bytes");
    line.push_back(c);
  }
  // Wipes the last byte read, which may be a byte of the value when input ended without a newline.
  OPENSSL_cleanse(&c, sizeof c);
  // A CRLF ending loses its CR; a line holding only "\r" becomes empty and is refused below.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw std::runtime_error("no value was given on standard input");
  return line;
}

}  // namespace

SecretBytes ReadSecretLine(const std::string& prompt, std::size_t maxSize) {
  // Not a terminal: no prompt and no echo change, only the read.
  if (!isatty(STDIN_FILENO)) return ReadLine(STDIN_FILENO, maxSize);
  EchoOff echoOff(STDIN_FILENO);
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  SecretBytes line = ReadLine(STDIN_FILENO, maxSize);
  // Ends the prompt's line, since the Enter the user typed was not echoed.
  std::fputs("\n", stderr);
  return line;
}

}  // namespace pwvault
