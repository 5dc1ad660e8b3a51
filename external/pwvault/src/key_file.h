// The vault's key: kKeySize random bytes in a file that only its owner may use.
#pragma once

#include <string>

#include "secret_bytes.h"

namespace pwvault {

// Throws PWVAULT_KEY_FILE_MISSING, PWVAULT_KEY_FILE_UNREADABLE or
// PWVAULT_KEY_FILE_TOO_OPEN (group or others have any access to it).
SecretBytes ReadKeyFile(const std::string& path);

// A new random key, written with mode 0600. Throws PWVAULT_WRITE_FAILED or PWVAULT_INTERNAL_FAILURE.
SecretBytes CreateKeyFile(const std::string& path);

}  // namespace pwvault
