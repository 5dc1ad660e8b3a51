// Running a program as a child process and collecting what it writes.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct ChildResult {
  int exitCode = -1;  // -1 when the child did not end normally
  std::string standardOutput;
};

// What becomes of the child's standard error.
enum class ChildErrors { kShown, kWithOutput };

// Runs program with the arguments and waits for it to end. The child gets this
// process's environment with the NAME=value entries of `environment` put in. Its
// standard error goes to the test's own, or into standardOutput for a test that
// checks what the program says.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {}, ChildErrors errors = ChildErrors::kShown);

}  // namespace testsupport
