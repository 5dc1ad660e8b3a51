// Making a key carrier and a key pair, with a certificate request, as a
// KeyGenOrder asks; or giving an existing carrier a new key pair and a new password.
#pragma once

#include <cstdint>

#include "cryptbridge/keys/key_parameters.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

// generationFlags: KeyGenFlags, at least one of them set. Returns a
// KeyGenResult, with the reason for kKeyGenFailed in err in the language.
std::int32_t GenerateKeys(KeyGenOrder& order, std::int32_t generationFlags, winsupport::Language language,
                          const winsupport::ErrorBuffer& err);

}  // namespace cryptbridge
