// The carrier's cryptography: AES-256-GCM for every sealed object, scrypt to turn a
// password into a key, HKDF to give each purpose a key of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pse/secret_bytes.h"

namespace pse {

inline constexpr std::size_t kSymmetricKeySize = 32;
inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kSaltSize = 16;

// scrypt cost: N = 2^log2_n, r, p. The defaults take about 32 MiB and a tenth of a
// second, which makes guessing passwords from a copied carrier expensive.
struct ScryptCost {
  std::uint8_t log2_n = 15;
  std::uint32_t r = 8;
  std::uint32_t p = 1;
  std::array<unsigned char, kSaltSize> salt{};
};

// A new cost record with a fresh random salt.
ScryptCost NewScryptCost();

// Throws kDamaged when the cost is outside the bounds a carrier may ask for (a
// garbled file must not make us allocate gigabytes), kKeyFailure when scrypt fails.
SecretBytes DeriveFromPassword(const SecretBytes& password, const ScryptCost& cost);

// HKDF-SHA256 of the input key for one purpose.
SecretBytes DeriveForPurpose(const SecretBytes& input_key, std::span<const unsigned char> salt,
                             std::string_view purpose);

SecretBytes RandomSecret(std::size_t size);

// Encrypts plaintext and returns nonce || ciphertext || tag; associated data is
// authenticated, not stored.
std::string Seal(const SecretBytes& key, std::span<const unsigned char> plaintext, std::string_view associated);

// The plaintext, or nothing when the key is wrong or the object was altered.
bool Open(const SecretBytes& key, std::string_view sealed, std::string_view associated, SecretBytes& plaintext);

}  // namespace pse
