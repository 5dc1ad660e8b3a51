/*
 * Maps the library's algorithm names, compared without regard to case, onto OpenSSL digests,
 * ciphers and key-generation settings, and picks the digest a key signs with. Small constant
 * tables turn digest and cipher names into the OpenSSL names passed to EVP_get_digestbyname or
 * EVP_get_cipherbyname. Key names fill a KeyAlgorithm, which GenerateKey turns into one keygen
 * control. Each lookup that reaches OpenSSL first calls pse::EnsureGostEngine so that GOST names
 * resolve. Failures throw a status through Fail; the one null result is DigestNamed given an empty
 * name.
 */
#include "algorithms.h"

#include <openssl/err.h>
#include <openssl/objects.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "pse/gost_engine.h"
#include "status.h"

namespace mespro {
namespace {

// Equal only when both names have the same length and match after toupper, character by character.
// For example "sha-256" matches "SHA-256", but "SHA256" does not match "SHA-256". The unsigned
// char cast keeps toupper defined for bytes above 127.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// One accepted spelling and the OpenSSL name it resolves to; several spellings may share one
// OpenSSL name.
struct NamedAlgorithm {
  std::string_view name;
  const char* openssl_name;
};

// The bare and hyphenated SHA spellings give the same OpenSSL digest; the GOST digests use the
// engine's short names.
constexpr std::array kDigests = {
    NamedAlgorithm{"SHA1", "SHA1"},         NamedAlgorithm{"SHA-1", "SHA1"},
    NamedAlgorithm{"SHA224", "SHA224"},     NamedAlgorithm{"SHA-224", "SHA224"},
    NamedAlgorithm{"SHA256", "SHA256"},     NamedAlgorithm{"SHA-256", "SHA256"},
    NamedAlgorithm{"SHA384", "SHA384"},     NamedAlgorithm{"SHA-384", "SHA384"},
    NamedAlgorithm{"SHA512", "SHA512"},     NamedAlgorithm{"SHA-512", "SHA512"},
    NamedAlgorithm{"GOST3411-2012-256", "md_gost12_256"},
    NamedAlgorithm{"GOST3411-2012-512", "md_gost12_512"},
};

// AES names without a mode resolve to the same CBC cipher as their explicit -CBC spellings.
constexpr std::array kCiphers = {
    NamedAlgorithm{"RUS-GAMMAR", "gost89"},          // GOST 28147-89, gamma with feedback (CFB)
    NamedAlgorithm{"AES128", "AES-128-CBC"},         NamedAlgorithm{"AES-128-CBC", "AES-128-CBC"},
    NamedAlgorithm{"AES192", "AES-192-CBC"},         NamedAlgorithm{"AES-192-CBC", "AES-192-CBC"},
    NamedAlgorithm{"AES256", "AES-256-CBC"},         NamedAlgorithm{"AES-256-CBC", "AES-256-CBC"},
};

// Linear search where the first match wins; null when nothing matches, which both callers turn
// into a failure status.
template <std::size_t N>
const char* OpenSslName(const std::array<NamedAlgorithm, N>& table, std::string_view name) {
  auto found = std::find_if(table.begin(), table.end(), [&](const NamedAlgorithm& a) { return SameName(a.name, name); });
  return found == table.end() ? nullptr : found->openssl_name;
}

// "GOST3410-2012-512-A-ParamSet" and the like.
bool GostKeyAlgorithm(std::string_view name, KeyAlgorithm& algorithm) {
  // Each set fixes the key type NID and the engine's paramset value. The 512-bit sets use the
  // values A, B and C, while the 256-bit sets use the TC* and X* values.
  struct GostSet {
    std::string_view name;
    int nid;
    const char* paramset;
  };
  static constexpr std::array kSets = {
      GostSet{"GOST3410-2012-512-A-ParamSet", NID_id_GostR3410_2012_512, "A"},
      GostSet{"GOST3410-2012-512-B-ParamSet", NID_id_GostR3410_2012_512, "B"},
      GostSet{"GOST3410-2012-512-C-ParamSet", NID_id_GostR3410_2012_512, "C"},
      GostSet{"GOST3410-2012-256-A-ParamSet", NID_id_GostR3410_2012_256, "TCA"},
      GostSet{"GOST3410-2012-256-B-ParamSet", NID_id_GostR3410_2012_256, "TCB"},
      GostSet{"GOST3410-2012-256-C-ParamSet", NID_id_GostR3410_2012_256, "TCC"},
      GostSet{"GOST3410-2012-256-D-ParamSet", NID_id_GostR3410_2012_256, "TCD"},
      GostSet{"GOST3410-2012-256-XA-ParamSet", NID_id_GostR3410_2012_256, "XA"},
      GostSet{"GOST3410-2012-256-XB-ParamSet", NID_id_GostR3410_2012_256, "XB"},
  };
  for (const GostSet& set : kSets) {
    if (SameName(set.name, name)) {
      algorithm.type = set.nid;
      algorithm.gost_paramset = set.paramset;
      return true;
    }
  }
  return false;
}

// Fills type and either rsa_bits (RSA) or curve (ECDSA). The other field keeps its default of 0 or
// empty, and GenerateKey relies on that to pick a single control.
bool RsaOrEcKeyAlgorithm(std::string_view name, KeyAlgorithm& algorithm) {
  struct Named {
    std::string_view name;
    int type;
    int bits;
    const char* curve;
  };
  static constexpr std::array kKeys = {
      Named{"RSA-1024", EVP_PKEY_RSA, 1024, ""},   Named{"RSA-2048", EVP_PKEY_RSA, 2048, ""},
      Named{"RSA-3072", EVP_PKEY_RSA, 3072, ""},   Named{"RSA-4096", EVP_PKEY_RSA, 4096, ""},
      Named{"ECDSA-P256", EVP_PKEY_EC, 0, "P-256"}, Named{"ECDSA-P384", EVP_PKEY_EC, 0, "P-384"},
      Named{"ECDSA-P521", EVP_PKEY_EC, 0, "P-521"},
  };
  for (const Named& key : kKeys) {
    if (SameName(key.name, name)) {
      algorithm.type = key.type;
      algorithm.rsa_bits = key.bits;
      algorithm.curve = key.curve;
      return true;
    }
  }
  return false;
}

// Judged by base id, so both 2012 key sizes and GOST R 34.10-2001 keys count.
bool IsGost(EVP_PKEY* key) {
  int type = EVP_PKEY_get_base_id(key);
  return type == NID_id_GostR3410_2012_256 || type == NID_id_GostR3410_2012_512 || type == NID_id_GostR3410_2001;
}

bool IsGostDigest(const EVP_MD* digest) {
  int type = EVP_MD_get_type(digest);
  return type == NID_id_GostR3411_2012_256 || type == NID_id_GostR3411_2012_512 || type == NID_id_GostR3411_94;
}

}  // namespace

// An empty name gives null without failing. The engine is loaded before EVP_get_digestbyname so
// that the md_gost12_* names can be found. A table name that OpenSSL still cannot resolve fails
// like an unknown one.
const EVP_MD* DigestNamed(std::string_view name) {
  if (name.empty()) return nullptr;
  const char* openssl_name = OpenSslName(kDigests, name);
  pse::EnsureGostEngine();
  const EVP_MD* digest = openssl_name != nullptr ? EVP_get_digestbyname(openssl_name) : nullptr;
  if (digest == nullptr) Fail(status::kUnknownDigest);
  return digest;
}

// Unlike DigestNamed, an empty name gets no special case: it matches no entry and throws
// kUnknownCipher.
const EVP_CIPHER* CipherNamed(std::string_view name) {
  const char* openssl_name = OpenSslName(kCiphers, name);
  pse::EnsureGostEngine();
  const EVP_CIPHER* cipher = openssl_name != nullptr ? EVP_get_cipherbyname(openssl_name) : nullptr;
  if (cipher == nullptr) Fail(status::kUnknownCipher);
  return cipher;
}

// GOST parameter sets are tried first, then the RSA and ECDSA names; a name in neither table
// throws kUnknownKeyAlgorithm.
KeyAlgorithm KeyAlgorithmNamed(std::string_view name) {
  KeyAlgorithm algorithm;
  if (GostKeyAlgorithm(name, algorithm) || RsaOrEcKeyAlgorithm(name, algorithm)) return algorithm;
  Fail(status::kUnknownKeyAlgorithm);
}

pse::KeyPtr GenerateKey(const KeyAlgorithm& algorithm) {
  pse::EnsureGostEngine();
  // The context is made from the type alone; for GOST NIDs this needs the engine loaded just
  // above.
  pse::KeyContextPtr context(EVP_PKEY_CTX_new_id(algorithm.type, nullptr));
  bool ready = context && EVP_PKEY_keygen_init(context.get()) == 1;
  // At most one control is applied, chosen in the order paramset, RSA bits, curve, by whichever
  // field is set. ctrl_str counts any positive return as success, while the two setters need
  // exactly 1.
  if (ready && !algorithm.gost_paramset.empty()) {
    ready = EVP_PKEY_CTX_ctrl_str(context.get(), "paramset", algorithm.gost_paramset.c_str()) > 0;
  } else if (ready && algorithm.rsa_bits != 0) {
    ready = EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), algorithm.rsa_bits) == 1;
  } else if (ready && !algorithm.curve.empty()) {
    ready = EVP_PKEY_CTX_set_group_name(context.get(), algorithm.curve.c_str()) == 1;
  }
  EVP_PKEY* key = nullptr;
  // Every failed step, a null context included, ends in kKeyGenerationFailed, and key then stays
  // null.
  if (!ready || EVP_PKEY_keygen(context.get(), &key) != 1) Fail(status::kKeyGenerationFailed);
  return pse::KeyPtr(key);
}

// A configured non-GOST digest with a non-GOST key is returned as is. Otherwise the key's default
// digest is looked up, and configured is kept only if it has that same type. For example, a GOST
// 512-bit key configured with SHA-256 signs with its own default, and a null configured digest
// always gives the key's default.
const EVP_MD* SigningDigest(EVP_PKEY* key, const EVP_MD* configured) {
  if (configured != nullptr && !IsGost(key) && !IsGostDigest(configured)) return configured;
  int nid = NID_undef;
  if (EVP_PKEY_get_default_digest_nid(key, &nid) <= 0) Fail(status::kUnknownDigest);
  const EVP_MD* own = EVP_get_digestbynid(nid);
  if (own == nullptr) Fail(status::kUnknownDigest);
  if (configured != nullptr && EVP_MD_get_type(configured) == EVP_MD_get_type(own)) return configured;
  return own;
}

}  // namespace mespro
