// The `openssl` command line as a peer we did not write. Every run is bounded by
// timeout(1), so a hanging tool fails the test instead of stalling it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testpki {

struct CommandResult {
  int exit_code = -1;  // -1 when it did not end normally
  std::string output;  // standard output and standard error together
};

CommandResult RunOpenSsl(const std::vector<std::string>& arguments, std::string_view input = {});

}  // namespace testpki
