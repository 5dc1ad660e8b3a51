// RSA keys derived from a seed. OpenSSL's key generation draws from the system's
// random source, so the same seed would give other keys, certificates and
// signatures on every run; the demo journal must be the same for the same seed.
// For demo data only: these keys are as secret as the seed.
#pragma once

#include "openssl_handles.h"
#include "random.h"

namespace demo {

// An RSA key pair of `bits` bits (a multiple of 16) with public exponent 65537.
EvpPkeyPtr DeterministicRsaKey(Random& random, int bits);

}  // namespace demo
