// The file signature checks that the provider exports beside the provider
// interface. Results: kFileVerified, kFileNotUsable (not a usable signed
// file), kFileNotVerified (everything else).
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"

inline constexpr std::int32_t kFileVerified = 0;
inline constexpr std::int32_t kFileNotUsable = 1;
inline constexpr std::int32_t kFileNotVerified = 2;

#pragma GCC visibility push(default)
extern "C" {

// The file holds a NUL-terminated text followed by its detached signature,
// which must verify for the signer (issuer, and serial or subject by the
// use-serial-number setting); certificateFile is given to Message-PRO first.
std::int32_t CPAPI_VerifyFileSignature(const char* signedFile, const char* certificateFile, const SignerInfo* signer,
                                       char* err, std::int32_t errLen);

// The same file, any signer whose certificate lies in the directory of
// certificatePath, with the certificate verify mode given; the verified
// signer's serial, subject and issuer go to the three texts, which are grown
// on the provider's heap (CPAPI_FreeMemory releases them).
std::int32_t CPAPI_VerifyFileSignatureEx(const char* signedFile, const char* certificatePath, std::int32_t verifyMode,
                                         char** serial, char** subject, char** issuer, char* err,
                                         std::int32_t errLen);

}  // extern "C"
#pragma GCC visibility pop
