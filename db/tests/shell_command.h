// A shell command of a database test, with what it prints on both streams.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace dbtest {

struct Outcome {
  int exitCode;  // -1 when the command did not end normally or could not start
  std::string output;
};

inline Outcome RunShell(const std::string& command) {
  Outcome outcome{-1, {}};
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, count);
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace dbtest
