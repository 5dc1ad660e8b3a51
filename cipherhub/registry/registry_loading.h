// Filling the registry from the dispatcher settings file. Every function here
// expects the registry mutex held.
#pragma once

#include <memory>

#include "cipherhub/registry/load_messages.h"
#include "cipherhub/registry/module_loader.h"
#include "cipherhub/registry/provider_entry.h"

namespace cipherhub {

// The name of the legacy provider's module, loaded from the dispatcher's own
// directory when no provider of that name is registered.
inline constexpr char kLegacyModule[] = "Ferrit32_Pr.DLL";
inline constexpr char kLegacyProvider[] = "Ferrit32";

LoadContext LoadContextLocked();

// Registers every provider that the settings file enables, migrates cipher
// settings and reads the default providers. Loading messages overwrite each
// other in err; a failing provider does not stop the others.
void LoadRegistryLocked(ErrorBuffer err);

void RegisterLegacyProviderLocked();

// The registry takes over the entry; message 102 when it cannot be stored.
void AppendEntryLocked(std::unique_ptr<ProviderEntry> entry, ErrorBuffer err);

}  // namespace cipherhub
