/*
 * Supplies the carrier's cryptography on OpenSSL: scrypt turns a password into a key, HKDF-SHA256
 * turns a key, a salt and a purpose label into further keys, and AES-256-GCM seals and opens
 * objects. A sealed object is the nonce, then the ciphertext, then the tag; Seal draws a fresh
 * random nonce each time and Open splits the same layout back. Failures to derive or seal throw
 * CarrierError with kKeyFailure, while Open reports a failed check by returning false.
 */
#include "sealing.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "pse/carrier_error.h"
#include "pse/openssl_ptr.h"

namespace pse {
namespace {

// scrypt needs about 128·r·N bytes; with N = 2^20 and r = 8 that is 1 GiB, above this 256 MiB
// limit, so EVP_PBE_scrypt fails and CryptoFailed throws even though the cost is within the
// accepted bounds.
constexpr std::uint64_t kScryptMemoryLimit = 256ull << 20;

// Clears the OpenSSL error queue so it does not outlive the failure it belongs to.
[[noreturn]] void CryptoFailed(const std::string& step) {
  ERR_clear_error();
  throw CarrierError(CarrierFailure::kKeyFailure, "cannot " + step);
}

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// OpenSSL takes these lengths as int; larger sizes throw rather than wrap.
int Length(std::size_t size) {
  if (size > INT_MAX) throw CarrierError(CarrierFailure::kKeyFailure, "an object is too large to seal");
  return static_cast<int>(size);
}

}  // namespace

ScryptCost NewScryptCost() {
  ScryptCost cost;
  // Only the salt is drawn; log2 N, r and p keep ScryptCost's defaults.
  if (RAND_bytes(cost.salt.data(), static_cast<int>(cost.salt.size())) != 1) CryptoFailed("draw a random salt");
  return cost;
}

SecretBytes DeriveFromPassword(const SecretBytes& password, const ScryptCost& cost) {
  // The cost comes from files, so it is bounded before use; for example log2_n = 9 or p = 0 throws
  // kDamaged without running scrypt.
  if (cost.log2_n < 10 || cost.log2_n > 20 || cost.r < 1 || cost.r > 32 || cost.p < 1 || cost.p > 16) {
    throw CarrierError(CarrierFailure::kDamaged, "the password derivation cost is outside its bounds");
  }
  SecretBytes key(kSymmetricKeySize);
  if (EVP_PBE_scrypt(reinterpret_cast<const char*>(password.data()), password.size(), cost.salt.data(),
                     cost.salt.size(), std::uint64_t{1} << cost.log2_n, cost.r, cost.p, kScryptMemoryLimit,
                     key.data(), key.size()) != 1) {
    CryptoFailed("derive a key from the password");
  }
  return key;
}

SecretBytes DeriveForPurpose(const SecretBytes& input_key, std::span<const unsigned char> salt,
                             std::string_view purpose) {
  KeyContextPtr context(EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
  SecretBytes key(kSymmetricKeySize);
  std::size_t size = key.size();
  bool derived = context && EVP_PKEY_derive_init(context.get()) == 1 &&
                 EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) == 1 &&
                 EVP_PKEY_CTX_set1_hkdf_salt(context.get(), salt.data(), Length(salt.size())) == 1 &&
                 EVP_PKEY_CTX_set1_hkdf_key(context.get(), input_key.data(), Length(input_key.size())) == 1 &&
                 EVP_PKEY_CTX_add1_hkdf_info(context.get(), Bytes(purpose), Length(purpose.size())) == 1 &&
                 EVP_PKEY_derive(context.get(), key.data(), &size) == 1;
  // size is checked too, so a shorter output is never returned as a full key.
  if (!derived || size != key.size()) CryptoFailed("derive an object key");
  return key;
}

SecretBytes RandomSecret(std::size_t size) {
  SecretBytes secret(size);
  // RAND_priv_bytes draws from OpenSSL's generator for secrets, while salts and nonces, stored in
  // the clear, use RAND_bytes.
  if (RAND_priv_bytes(secret.data(), Length(size)) != 1) CryptoFailed("draw random key material");
  return secret;
}

std::string Seal(const SecretBytes& key, std::span<const unsigned char> plaintext, std::string_view associated) {
  // Example: a 100-byte plaintext gives kNonceSize + 100 + kTagSize bytes.
  std::string sealed(kNonceSize + plaintext.size() + kTagSize, '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  unsigned char* out = nonce + kNonceSize;
  if (RAND_bytes(nonce, kNonceSize) != 1) CryptoFailed("draw a random nonce");
  CipherContextPtr context(EVP_CIPHER_CTX_new());
  int written = 0;
  bool done = context &&
              EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
              EVP_EncryptUpdate(context.get(), nullptr, &written, Bytes(associated), Length(associated.size())) == 1 &&
              EVP_EncryptUpdate(context.get(), out, &written, plaintext.data(), Length(plaintext.size())) == 1 &&
              EVP_EncryptFinal_ex(context.get(), out + written, &written) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out + plaintext.size()) == 1;
  if (!done) CryptoFailed("seal a key carrier object");
  return sealed;
}

bool Open(const SecretBytes& key, std::string_view sealed, std::string_view associated, SecretBytes& plaintext) {
  // Too short to hold a nonce and a tag: returns false with plaintext left as it was.
  if (sealed.size() < kNonceSize + kTagSize) return false;
  const unsigned char* nonce = Bytes(sealed);
  std::size_t size = sealed.size() - kNonceSize - kTagSize;
  const unsigned char* ciphertext = nonce + kNonceSize;
  std::array<unsigned char, kTagSize> tag;
  // The tag is the last kTagSize bytes; the ciphertext is everything between nonce and tag.
  std::copy_n(ciphertext + size, kTagSize, tag.begin());
  plaintext.assign(size, 0);
  CipherContextPtr context(EVP_CIPHER_CTX_new());
  int written = 0;
  bool opened =
      context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
      EVP_DecryptUpdate(context.get(), nullptr, &written, Bytes(associated), Length(associated.size())) == 1 &&
      EVP_DecryptUpdate(context.get(), plaintext.data(), &written, ciphertext, Length(size)) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &written) == 1;
  ERR_clear_error();
  // A failed check is an expected result rather than an error: the queue is cleared and the
  // decrypted bytes are discarded, so unauthenticated plaintext is never returned.
  if (!opened) plaintext.clear();
  return opened;
}

}  // namespace pse
