// What clients may ask about registered providers.
#include <mutex>

#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/provider_messages.h"
#include "cipherhub/registry/hub_state.h"

using namespace cipherhub;

// Returns 1 when a provider of that name, in any case, is registered, whether or not it is
// initialized. *initialized is cleared first, so it is 0 whenever the result is 0, including for a
// null name.
std::int32_t CPDAPI_IsCryptoProviderSupported(const char* providerName, std::int32_t* initialized) {
  if (initialized != nullptr) *initialized = 0;
  std::lock_guard lock(TheRegistry().Mutex());
  const EntryPtr entry = TheRegistry().FindByName(providerName);
  if (!entry) return 0;
  if (initialized != nullptr) *initialized = entry->initialized ? 1 : 0;
  return 1;
}

// The unnamed arguments are ignored. No lock is taken here; FindById locks only for the lookup.
// The handle is returned whether or not the provider is initialized.
CpdProviderHandle CPDAPI_GetCryptoProviderHandle(std::uint32_t providerId, char*, void*, std::int32_t, void**,
                                                 std::int32_t*, char* err, std::int32_t errLen) {
  winsupport::ClearText(err, errLen);
  const EntryPtr entry = TheRegistry().FindById(static_cast<std::int32_t>(providerId));
  if (!entry) {
    winsupport::FormatError(err, errLen, "Provider with identifier %ld not supported.",
                            static_cast<long>(static_cast<std::int32_t>(providerId)));
    return nullptr;
  }
  return entry->handle();
}

std::int32_t CPDAPI_GetCryptoProviderInfo(const char* providerName, char* settingsFile, std::int32_t settingsFileSize,
                                          char* modulePath, std::int32_t modulePathSize, std::int32_t* initialized,
                                          std::int32_t* configurable, void*, void*, void*, void*, char* err,
                                          std::int32_t errLen) {
  // Cleared before the lookup, so a missing provider reads as not initialized. *configurable, in
  // contrast, is only ever set to 1 and otherwise keeps the caller's value.
  if (initialized != nullptr) *initialized = 0;
  std::lock_guard lock(TheRegistry().Mutex());
  const EntryPtr entry = TheRegistry().FindByName(providerName);
  if (!entry) {
    winsupport::FormatError(err, errLen, "Crypto provider \"%s\" not installed", NameText(providerName));
    return 0;
  }
  if (initialized != nullptr) *initialized = entry->initialized ? 1 : 0;
  if (configurable != nullptr && entry->functions.configCryptoProvider != nullptr) *configurable = 1;
  winsupport::CopyText(settingsFile, settingsFileSize, entry->settingsFile);
  winsupport::CopyText(modulePath, modulePathSize, entry->modulePath);
  return 1;
}

std::int32_t CPDAPI_EnumCryptoProviders(std::int32_t index, ProviderRecord* record, std::int32_t recordSize) {
  // The caller must set record->tag to kProviderRecordTag and pass at least
  // sizeof(ProviderRecord); if any check fails, 0 is returned before the lock is taken.
  if (record == nullptr || recordSize < static_cast<std::int32_t>(sizeof(ProviderRecord)) ||
      record->tag != kProviderRecordTag || index < 0) {
    return 0;
  }
  std::lock_guard lock(TheRegistry().Mutex());
  const std::vector<EntryPtr> entries = TheRegistry().EntriesLocked();
  // Callers enumerate from 0 until 0 comes back: with three providers, index 3 gives 0. The order
  // is registration order, so it shifts when an entry is removed between calls.
  if (static_cast<std::size_t>(index) >= entries.size()) return 0;
  const ProviderEntry& entry = *entries[static_cast<std::size_t>(index)];
  record->providerId = entry.providerId;
  record->usageMode = entry.usageMode;
  record->protocolVersion = entry.protocolVersion;
  record->initialized = entry.initialized ? 1 : 0;
  record->configurable = entry.functions.configCryptoProvider != nullptr ? 1 : 0;
  // A single atomic read; the count may change right after it.
  record->openContexts = entry.openContexts;
  winsupport::CopyText(record->sectionName, sizeof record->sectionName, entry.sectionName);
  winsupport::CopyText(record->providerName, sizeof record->providerName, entry.providerName);
  winsupport::CopyText(record->settingsFile, sizeof record->settingsFile, entry.settingsFile);
  winsupport::CopyText(record->modulePath, sizeof record->modulePath, entry.modulePath);
  return 1;
}
