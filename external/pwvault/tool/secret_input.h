// Reading a value to store without leaving it on the screen or in free memory.
#pragma once

#include <cstddef>
#include <string>

#include "secret_bytes.h"

namespace pwvault {

// One line of standard input, its line end removed. At a terminal the prompt goes
// to standard error and what is typed is not echoed. Throws std::runtime_error for
// no value, a value above maxSize bytes, or a terminal whose echo cannot be turned off.
SecretBytes ReadSecretLine(const std::string& prompt, std::size_t maxSize);

}  // namespace pwvault
