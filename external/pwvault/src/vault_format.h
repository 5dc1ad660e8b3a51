// The vault file: a signature, the entries, and a SHA-256 digest of all that
// precedes it, so that a file cut short or garbled anywhere is told apart from
// one that simply lacks an entry.
//
//   "PWVAULT" 0x01
//   per entry: application, setting, INI path (each a 32-bit big-endian length
//              and the bytes), 12-byte nonce, ciphertext (length and bytes), 16-byte tag
//   SHA-256 of the bytes above
//
// Names are kept in the clear so that entries can be listed and removed without
// the key; values only encrypted.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "entry_name.h"

namespace pwvault {

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;

struct SealedEntry {
  EntryName name;
  std::array<unsigned char, kNonceSize> nonce{};
  std::string ciphertext;
  std::array<unsigned char, kTagSize> tag{};
};

// The entry's names as they are written in the file; also what binds a value to
// its names when it is encrypted.
std::string EncodeName(const EntryName& name);

std::string SerializeVault(const std::vector<SealedEntry>& entries);

// Throws PWVAULT_VAULT_DAMAGED, naming path, when the bytes are not a whole vault.
std::vector<SealedEntry> ParseVault(std::string_view bytes, const std::string& path);

}  // namespace pwvault
