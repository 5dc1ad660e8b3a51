// The verify flags of a context as X.509 verification parameters.
#pragma once

#include <openssl/x509_vfy.h>

#include "objects.h"

namespace sslpro {

// Time and CRL checks as the context's SPRO_VERIFY_* flags ask; CRL
// checks only when CRLs were added (none would fail every chain).
void ApplyVerifyFlags(X509_VERIFY_PARAM* parameters, const SslContext& context);

}  // namespace sslpro
