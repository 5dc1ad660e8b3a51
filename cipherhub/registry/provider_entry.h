// One registered provider module. Its address is the provider handle that
// clients hold and that the dispatcher passes to the module.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "cipherhub/interface/crypto_records.h"
#include "cipherhub/registry/provider_functions.h"
#include "compat/module.h"

namespace cipherhub {

// The tag of an accepted entry; 0 before acceptance and once unloaded.
inline constexpr std::int32_t kEntryTag = 1;

// Section and provider names are kept to this many characters.
inline constexpr std::size_t kNameLimit = 31;

struct ProviderEntry {
  std::int32_t tag = 0;
  std::int32_t providerId = 0;
  std::int32_t usageMode = 0;
  std::int32_t protocolVersion = 0;
  std::string sectionName;   // the settings section that registered the module
  std::string providerName;  // what the module calls itself
  std::string settingsFile;  // absolute path of the provider's own settings file; empty when none was given
  std::string modulePath;    // absolute path of the module
  compat::Module module;     // unloaded with the entry
  // Crypto contexts made through this entry and not yet freed; changed by
  // concurrent operations without the registry lock.
  std::atomic<std::int32_t> openContexts{0};
  // Guarded by the registry mutex.
  bool initialized = false;
  ProviderFunctions functions;

  CpdProviderHandle handle() { return reinterpret_cast<CpdProviderHandle>(this); }
};

}  // namespace cipherhub
