// Detached CMS (PKCS#7) signatures, the form traders put on their transactions.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "openssl_handles.h"
#include "random.h"

namespace demo {

// SignedData over `content` in DER: GOST R 34.11-2012 (512 bit) for a GOST key, SHA-256 for
// an RSA key, the signer's certificate included, the content left out. The signing time is
// given rather than taken from the clock, and a GOST signature's nonce comes from `random`,
// so that the same journal comes out the same.
std::string SignDetached(X509* certificate, EVP_PKEY* key, std::string_view content, std::time_t signingTime,
                         Random& random);

}  // namespace demo
