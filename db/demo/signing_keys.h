// The demo's keys, derived from the journal's seed: GOST R 34.10-2012 with 512-bit keys
// (parameter set A) from the "gost" engine, or RSA-2048.
#pragma once

#include "openssl_handles.h"
#include "random.h"
#include "reference_data.h"

namespace demo {

// A key pair of that kind (not kNone). Throws when the gost engine is not installed and
// a GOST key is wanted.
EvpPkeyPtr DeriveKey(KeyKind kind, Random& random);

// What a key signs with: GOST R 34.11-2012 (512 bit) for a GOST R 34.10-2012 512-bit key,
// SHA-256 for any other.
const EVP_MD* DigestFor(const EVP_PKEY* key);

}  // namespace demo
