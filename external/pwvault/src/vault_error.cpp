#include "vault_error.h"

#include <openssl/err.h>

#include <cstring>

namespace pwvault {

VaultError SystemError(pwvault_code code, int error, const std::string& what) {
  char text[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* explanation = strerror_r(error, text, sizeof text);
  return VaultError(code, error, what + ": " + explanation);
}

VaultError CryptoError(const std::string& what) {
  unsigned long error = ERR_get_error();
  char text[256] = {};
  if (error != 0) ERR_error_string_n(error, text, sizeof text);
  ERR_clear_error();
  std::string description = error != 0 ? what + ": " + text : what;
  return VaultError(PWVAULT_INTERNAL_FAILURE, static_cast<int32_t>(error), description);
}

}  // namespace pwvault
