// Registering a provider module from the management dialog and removing a
// registered one. The dispatcher settings file changes in one replacement, and
// only when it has, the registry: a settings file that cannot be written
// leaves both as they were. Every function here expects the registry mutex held.
#pragma once

#include <memory>
#include <string_view>

#include "cipherhub/registry/load_messages.h"
#include "cipherhub/registry/registry.h"

namespace cipherhub {

// Writes [CryptoProviders] <section>=1 and the section's "Module" (the entry's
// module path) and "IniFile" (settingsFileText as entered), registers the entry
// and carries cipher settings over (cipher_migration.h). On success the
// registry owns the entry and entry is null; on failure entry is left to the
// caller and err has message 102.
bool RegisterProviderLocked(std::unique_ptr<ProviderEntry>& entry, std::string_view settingsFileText,
                            ErrorBuffer err);

// Whether the entry may be removed: no client uses it, neither through a crypto
// context nor by having initialized it, since the module is unloaded with it.
bool IsRemovableLocked(const ProviderEntry& entry);

// Deletes the entry's section and its line in [CryptoProviders], then removes
// the entry from the registry; its module is unloaded when the last reference
// to the entry goes. False, with nothing changed, when the file cannot be written.
bool UnregisterProviderLocked(const EntryPtr& entry);

}  // namespace cipherhub
