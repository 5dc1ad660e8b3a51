// The one way the vault reports a failure: a code of pwvault.h, a second code
// that locates the cause, and a text for the log. Texts never hold a value.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "pwvault.h"

namespace pwvault {

class VaultError : public std::runtime_error {
 public:
  VaultError(pwvault_code code, int32_t extended, const std::string& description)
      : std::runtime_error(description), code_(code), extended_(extended) {}

  pwvault_code code() const { return code_; }
  int32_t extended() const { return extended_; }

 private:
  pwvault_code code_;
  int32_t extended_;
};

// An error whose cause is errno: the text gets the system's explanation appended.
VaultError SystemError(pwvault_code code, int error, const std::string& what);

// An error whose cause is the OpenSSL error queue, which is emptied.
VaultError CryptoError(const std::string& what);

}  // namespace pwvault
