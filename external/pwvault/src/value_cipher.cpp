/*
 * Seals and opens one vault value with AES-256-GCM through OpenSSL's EVP interface. SealValue
 * draws a random nonce and feeds the entry's encoded names (EncodeName) as associated data. It
 * then encrypts the value and collects the tag. OpenValue feeds the same associated data, so a
 * value opens only under the names it was sealed with. Each call owns its own cipher context,
 * which the unique_ptr deleter frees on every path, throws included. OpenSSL failures before the
 * tag check become CryptoError (PWVAULT_INTERNAL_FAILURE); a failed tag check becomes
 * PWVAULT_DECRYPTION_FAILED.
 */
#include "value_cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <string>

#include "vault_error.h"

namespace pwvault {
namespace {

// Deleter that lets unique_ptr free the EVP context on every exit, so an exception between init
// and final leaks no context.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

CipherContext NewContext() {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) throw CryptoError("cannot create a cipher context");
  return context;
}

const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// OpenSSL's update calls take int lengths, and a larger size would turn negative when cast, so it
// is reported as an internal failure instead.
int Length(std::size_t size) {
  if (size > INT_MAX) throw VaultError(PWVAULT_INTERNAL_FAILURE, 0, "a value is too large to encrypt");
  return static_cast<int>(size);
}

}  // namespace

SealedEntry SealValue(const SecretBytes& key, const EntryName& name, const SecretBytes& value) {
  SealedEntry entry;
  entry.name = name;
  if (RAND_bytes(entry.nonce.data(), static_cast<int>(entry.nonce.size())) != 1) {
    throw CryptoError("cannot draw a random nonce");
  }
  std::string associated = EncodeName(name);
  // GCM adds no padding: the ciphertext is exactly as long as the value, so the buffer is sized
  // once and Final appends nothing more.
  entry.ciphertext.resize(value.size());
  auto* out = reinterpret_cast<unsigned char*>(entry.ciphertext.data());
  CipherContext context = NewContext();
  int written = 0;
  // The && chain stops at the first call that fails. The associated-data update passes a null
  // output buffer, which is how GCM takes AAD. The value update then overwrites written, so out +
  // written points just past the ciphertext when Final runs.
  bool sealed =
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), entry.nonce.data()) == 1 &&
      EVP_EncryptUpdate(context.get(), nullptr, &written, Bytes(associated), Length(associated.size())) == 1 &&
      EVP_EncryptUpdate(context.get(), out, &written, value.data(), Length(value.size())) == 1 &&
      EVP_EncryptFinal_ex(context.get(), out + written, &written) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(entry.tag.size()),
                          entry.tag.data()) == 1;
  if (!sealed) throw CryptoError("cannot encrypt the value of " + DescribeEntry(name));
  return entry;
}

SecretBytes OpenValue(const SecretBytes& key, const SealedEntry& entry) {
  std::string associated = EncodeName(entry.name);
  // Sized from the ciphertext, which in GCM has the same length as the plaintext.
  SecretBytes value(entry.ciphertext.size());
  CipherContext context = NewContext();
  // SET_TAG takes a non-const pointer, hence the local copy of the stored tag.
  std::array<unsigned char, kTagSize> tag = entry.tag;
  int written = 0;
  // Unlike sealing, Final is kept out of the chain: only its failure means the tag did not match,
  // and that case gets its own code.
  bool prepared =
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), entry.nonce.data()) == 1 &&
      EVP_DecryptUpdate(context.get(), nullptr, &written, Bytes(associated), Length(associated.size())) == 1 &&
      EVP_DecryptUpdate(context.get(), value.data(), &written, Bytes(entry.ciphertext),
                        Length(entry.ciphertext.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) == 1;
  if (!prepared) throw CryptoError("cannot decrypt the value of " + DescribeEntry(entry.name));
  if (EVP_DecryptFinal_ex(context.get(), value.data() + written, &written) != 1) {
    // Empties the queue so the tag mismatch leaves no stale OpenSSL error for a later CryptoError
    // to report.
    ERR_clear_error();
    throw VaultError(PWVAULT_DECRYPTION_FAILED, 0,
                     "cannot decrypt the value of " + DescribeEntry(entry.name) +
                         ": the key file does not belong to this vault, or the entry was altered or moved");
  }
  return value;
}

}  // namespace pwvault
