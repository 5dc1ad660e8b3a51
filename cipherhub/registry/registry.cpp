/*
 * Looks entries up by a linear scan in registration order, and adds or removes them. The public
 * finders lock the mutex only for the scan and return a shared pointer that keeps the entry alive
 * after the lock is released.
 */
#include "cipherhub/registry/registry.h"

#include <algorithm>

#include "compat/text1251.h"

namespace cipherhub {

template <typename Match>
EntryPtr Registry::FindFirstLocked(Match match) const {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const EntryPtr& entry) { return match(*entry); });
  return found == entries_.end() ? nullptr : *found;
}

EntryPtr Registry::FindByHandle(CpdProviderHandle handle) {
  std::lock_guard lock(mutex_);
  // An entry whose tag is not kEntryTag is not found by its handle, even while it is still in the
  // list.
  return FindFirstLocked(
      [&](ProviderEntry& entry) { return entry.handle() == handle && entry.tag == kEntryTag; });
}

EntryPtr Registry::FindByName(const char* providerName) {
  // A null name returns at once, without locking.
  if (providerName == nullptr) return nullptr;
  std::lock_guard lock(mutex_);
  return FindByNameLocked(providerName);
}

EntryPtr Registry::FindById(std::int32_t providerId) {
  std::lock_guard lock(mutex_);
  return FindByIdLocked(providerId);
}

EntryPtr Registry::FindByNameLocked(std::string_view providerName) const {
  return FindFirstLocked(
      [&](const ProviderEntry& entry) { return compat::EqualsNoCase(entry.providerName, providerName); });
}

EntryPtr Registry::FindBySectionLocked(std::string_view sectionName) const {
  return FindFirstLocked(
      [&](const ProviderEntry& entry) { return compat::EqualsNoCase(entry.sectionName, sectionName); });
}

EntryPtr Registry::FindByIdLocked(std::int32_t providerId) const {
  return FindFirstLocked([&](const ProviderEntry& entry) { return entry.providerId == providerId; });
}

void Registry::AppendLocked(EntryPtr entry) { entries_.push_back(std::move(entry)); }

void Registry::RemoveLocked(const EntryPtr& entry) {
  // The copy keeps the entry alive, and the compared value stable, while std::erase removes every
  // element equal to it.
  const EntryPtr removed = entry;  // entry may be an element of entries_ itself
  removed->tag = 0;
  std::erase(entries_, removed);
}

}  // namespace cipherhub
