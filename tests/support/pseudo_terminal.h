// A program run on a pseudo-terminal of its own, as a person at a terminal
// would run it: the test reads what the terminal shows and types keys.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class PseudoTerminalChild {
 public:
  // Starts program with args in a new session whose controlling terminal is
  // the pseudo-terminal, with the named environment variables removed.
  PseudoTerminalChild(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& unsetVariables = {});
  // Kills a child still running.
  ~PseudoTerminalChild();
  PseudoTerminalChild(const PseudoTerminalChild&) = delete;
  PseudoTerminalChild& operator=(const PseudoTerminalChild&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads what the terminal shows until text appears after the point the last
  // wait stopped at; false when it did not within the timeout or the child ended first.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Types the keys ("\n" is Enter, "\x04" Ctrl-D, "\x03" Ctrl-C).
  void Type(std::string_view keys);

  // Reads the rest of what the terminal shows and the child's wait status;
  // nothing when it did not end within the timeout (it is killed then).
  std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // Whether the terminal echoes what is typed now.
  bool Echoes() const;

  // Everything the terminal showed so far.
  const std::string& shown() const { return shown_; }

 private:
  // Takes what the terminal shows within the timeout; false at its end or on timeout.
  bool ReadSome(std::chrono::milliseconds timeout);

  int master_ = -1;
  pid_t pid_ = -1;
  std::string shown_;
  std::size_t waitedTo_ = 0;
};

}  // namespace testsupport
