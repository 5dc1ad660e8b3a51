// Detached CMS (PKCS#7) signatures, the form traders put on their transactions.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "openssl_handles.h"

namespace demo {

// SignedData over `content` in DER: SHA-256, the signer's certificate included, the content
// left out. The signing time is given rather than taken from the clock, so that the same
// journal comes out the same; RSA PKCS#1 v1.5 signatures need no randomness.
std::string SignDetached(X509* certificate, EVP_PKEY* key, std::string_view content, std::time_t signingTime);

}  // namespace demo
