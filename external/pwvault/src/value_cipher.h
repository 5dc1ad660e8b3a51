// Values encrypted with AES-256-GCM: a fresh random nonce for every value, and
// the entry's names as associated data, so that an entry moved under other names
// (or to another INI file) no longer decrypts.
#pragma once

#include <cstddef>

#include "entry_name.h"
#include "secret_bytes.h"
#include "vault_format.h"

namespace pwvault {

inline constexpr std::size_t kKeySize = 32;

// key holds kKeySize bytes. Throws PWVAULT_INTERNAL_FAILURE.
SealedEntry SealValue(const SecretBytes& key, const EntryName& name, const SecretBytes& value);

// Throws PWVAULT_DECRYPTION_FAILED when the key or the entry is not the one sealed.
SecretBytes OpenValue(const SecretBytes& key, const SealedEntry& entry);

}  // namespace pwvault
