/*
 * Derives the demo's signing keys from a Random stream, so the same seed gives the same keys. GOST
 * keys come from OpenSSL's gost engine, with OpenSSL's random source replaced by the seeded one
 * only during key generation. RSA keys come from DeterministicRsaKey. DigestFor picks the hash
 * that a key signs with.
 */
#include "signing_keys.h"

#include <stdexcept>

#include "deterministic_rsa.h"
#include "pse/gost_engine.h"
#include "seeded_randomness.h"

namespace demo {
namespace {

constexpr int kRsaBits = 2048;

void RequireGostEngine() {
  if (!pse::EnsureGostEngine()) {
    throw std::runtime_error("GOST keys need the gost engine of OpenSSL (Debian package libengine-gost-openssl)");
  }
}

EvpPkeyPtr DeriveGostKey(Random& random) {
  RequireGostEngine();
  EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new_id(NID_id_GostR3410_2012_512, nullptr));
  Check(ctx != nullptr && EVP_PKEY_keygen_init(ctx.get()) == 1, "EVP_PKEY_keygen_init (GOST R 34.10-2012)");
  Check(EVP_PKEY_CTX_ctrl_str(ctx.get(), "paramset", "A") > 0, "GOST R 34.10-2012 parameter set A");
  EVP_PKEY* key = nullptr;
  {
    // The private key is the random number the engine draws.
    const SeededRandomness seeded(random);
    // The SeededRandomness scope closes right after keygen, so OpenSSL's own source is back before
    // anything else draws.
    Check(EVP_PKEY_keygen(ctx.get(), &key) == 1, "EVP_PKEY_keygen (GOST R 34.10-2012)");
  }
  return EvpPkeyPtr(key);
}

}  // namespace

EvpPkeyPtr DeriveKey(KeyKind kind, Random& random) {
  switch (kind) {
    case KeyKind::kGost2012_512:
      return DeriveGostKey(random);
    case KeyKind::kRsa2048:
      return DeterministicRsaKey(random, kRsaBits);
    case KeyKind::kNone:
      break;
  }
  // kNone, and any value outside the enum, falls out of the switch and throws.
  throw std::logic_error("no key of kind none");
}

const EVP_MD* DigestFor(const EVP_PKEY* key) {
  // Only a 512-bit GOST R 34.10-2012 key gets the GOST digest. A null lookup fails the check
  // instead of returning null.
  if (EVP_PKEY_get_base_id(key) != NID_id_GostR3410_2012_512) return EVP_sha256();
  const EVP_MD* digest = EVP_get_digestbynid(NID_id_GostR3411_2012_512);
  Check(digest != nullptr, "GOST R 34.11-2012 (512 bit) digest");
  return digest;
}

}  // namespace demo
