// The vault's operations: look a value up, store, remove and list entries.
// INI paths given here are made absolute and normalized (IniPathKey) inside.
#pragma once

#include <cstddef>
#include <vector>

#include "entry_name.h"
#include "secret_bytes.h"
#include "vault_location.h"

namespace pwvault {

inline constexpr std::size_t kMaxValueSize = 65536;

struct FoundValue {
  SecretBytes value;
  bool forIniFile = false;  // the entry stored for the INI file in particular
};

// The entry for query's INI file when there is one, else the application-wide
// entry. Throws PWVAULT_NOT_STORED when neither exists, or when there is no vault.
FoundValue LookupValue(const VaultPaths& paths, const EntryName& query);

// Adds the entry or replaces its value. The first value stored creates the folder
// and the key file. Throws PWVAULT_BAD_ARGUMENTS for an empty application or
// setting, PWVAULT_VALUE_TOO_LONG above kMaxValueSize.
void StoreValue(const VaultPaths& paths, const EntryName& name, const SecretBytes& value);

// Needs no key. Throws PWVAULT_NOT_STORED when there is no such entry.
void RemoveValue(const VaultPaths& paths, const EntryName& name);

// Names of the stored entries in the order they were first stored; no key needed.
std::vector<EntryName> ListEntries(const VaultPaths& paths);

}  // namespace pwvault
