// The GOST algorithms come from the "gost" engine: on Debian 12's OpenSSL 3.0 its
// provider lacks the GOST R 34.10 signatures and key transport that CMS and TLS need.
#pragma once

namespace pse {

// Loads the engine once per process and makes it the default for the algorithms it
// implements. Returns false when the engine is not installed; RSA and ECDSA work then.
bool EnsureGostEngine();

}  // namespace pse
