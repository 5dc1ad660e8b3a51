/*
 * Registers and unregisters providers by first applying one batch of key changes to the dispatcher
 * settings file, and touches the registry only once that batch is written. IsRemovableLocked is
 * the check to make before UnregisterProviderLocked, which does not make it itself.
 */
#include "cipherhub/registry/provider_registration.h"

#include "cipherhub/registry/cipher_migration.h"
#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/registry_loading.h"
#include "cipherhub/registry/settings_file.h"
#include "compat/profile.h"
#include "winsupport/path_helpers.h"

namespace cipherhub {
namespace {

constexpr char kEnabled[] = "1";

// An empty dispatcher settings file name fails without writing anything, so neither function can
// register or unregister in that state.
bool ApplyToSettingsFileLocked(const compat::ProfileChanges& changes) {
  const std::string& settingsFile = TheState().settingsFile;
  return !settingsFile.empty() && changes.ApplyTo(winsupport::FileSystemName(settingsFile));
}

}  // namespace

bool RegisterProviderLocked(std::unique_ptr<ProviderEntry>& entry, std::string_view settingsFileText,
                            ErrorBuffer err) {
  const std::string& section = entry->sectionName;
  // The [CryptoProviders] line gets the value 1, a nonzero number, which EnabledProviderSections
  // needs to load the section at the next start.
  const bool written = ApplyToSettingsFileLocked(compat::ProfileChanges()
                                                     .SetKey(kProvidersSection, section, kEnabled)
                                                     .SetKey(section, kModuleKey, entry->modulePath)
                                                     .SetKey(section, kIniFileKey, settingsFileText));
  if (!written) {
    ReportEntryNotAdded(err, entry->modulePath, TheState().settingsFile, section);
    return false;
  }
  AppendEntryLocked(std::move(entry), err);
  MigrateCipherSettingsLocked();
  return true;
}

// openContexts is read atomically, while initialized is guarded by the mutex the caller holds.
bool IsRemovableLocked(const ProviderEntry& entry) { return entry.openContexts == 0 && !entry.initialized; }

bool UnregisterProviderLocked(const EntryPtr& entry) {
  const std::string& section = entry->sectionName;
  const bool written = ApplyToSettingsFileLocked(compat::ProfileChanges()
                                                     .RemoveKey(section, kModuleKey)
                                                     .RemoveSection(section)
                                                     .RemoveKey(kProvidersSection, section));
  if (!written) return false;
  TheRegistry().RemoveLocked(entry);
  return true;
}

}  // namespace cipherhub
