// The registered providers, in registration order, and the one recursive mutex
// that guards them and the dispatcher's library-wide state (hub_state.h).
//
// Members whose names end in Locked expect the caller to hold Mutex(); the
// others take it themselves. The mutex is recursive because providers are
// called with it held (loading, initializing, uninitializing) and may call back
// into the dispatcher.
//
// Entries are shared: an operation keeps the entry it looked up, and with it
// the module, alive until the provider call returns, even if the entry is
// removed meanwhile. The operations do not hold the mutex while the provider
// runs, so calls into one provider from several threads run concurrently.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "cipherhub/registry/provider_entry.h"

namespace cipherhub {

using EntryPtr = std::shared_ptr<ProviderEntry>;

class Registry {
 public:
  std::recursive_mutex& Mutex() { return mutex_; }

  // A handle is valid while its entry is registered and tagged; handles are
  // compared, never read, so a stale one is simply not found.
  EntryPtr FindByHandle(CpdProviderHandle handle);
  // Names compare without regard to case; the first match in registration order wins.
  EntryPtr FindByName(const char* providerName);
  EntryPtr FindById(std::int32_t providerId);

  EntryPtr FindByNameLocked(std::string_view providerName) const;
  EntryPtr FindBySectionLocked(std::string_view sectionName) const;
  EntryPtr FindByIdLocked(std::int32_t providerId) const;

  // The registry shares the entry from here on.
  void AppendLocked(EntryPtr entry);
  // Removes the entry and marks it unloaded; the module is unloaded when the
  // last operation that still uses the entry returns.
  void RemoveLocked(const EntryPtr& entry);
  // A copy, so that callers may remove entries while they walk it.
  std::vector<EntryPtr> EntriesLocked() const { return entries_; }

 private:
  template <typename Match>
  EntryPtr FindFirstLocked(Match match) const;

  std::recursive_mutex mutex_;
  std::vector<EntryPtr> entries_;
};

}  // namespace cipherhub
