// Algorithm names the library is configured with, and the choices that follow from
// a key: GOST R 34.10-2012 keys sign only with their own GOST R 34.11-2012 digest.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

#include "pse/openssl_ptr.h"

namespace mespro {

struct KeyAlgorithm {
  int type = 0;                 // EVP_PKEY_* type or GOST NID
  std::string gost_paramset;    // the engine's "paramset" value for GOST keys
  int rsa_bits = 0;
  std::string curve;            // for ECDSA
};

inline constexpr std::string_view kDefaultKeyAlgorithm = "GOST3410-2012-512-A-ParamSet";
inline constexpr std::string_view kDefaultCipher = "RUS-GAMMAR";

// Names compare without regard to case. Throw kUnknownDigest, kUnknownCipher and
// kUnknownKeyAlgorithm; an empty digest name gives null (the key's own).
const EVP_MD* DigestNamed(std::string_view name);
const EVP_CIPHER* CipherNamed(std::string_view name);
KeyAlgorithm KeyAlgorithmNamed(std::string_view name);

// Throws kKeyGenerationFailed.
pse::KeyPtr GenerateKey(const KeyAlgorithm& algorithm);

// The configured digest when the key can sign with it, else the key's own.
const EVP_MD* SigningDigest(EVP_PKEY* key, const EVP_MD* configured);

}  // namespace mespro
