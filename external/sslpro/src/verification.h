// The verify flags of a context as X.509 verification parameters.
#pragma once

#include <openssl/x509_vfy.h>

#include "objects.h"

namespace sslpro {

// Time and CRL checks as the context's SPRO_VERIFY_* flags ask. With the CRL check
// every certificate of the chain needs a current CRL of its issuer: one that is
// missing fails the chain ("unable to get certificate CRL") instead of leaving the
// check out.
void ApplyVerifyFlags(X509_VERIFY_PARAM* parameters, const SslContext& context);

}  // namespace sslpro
