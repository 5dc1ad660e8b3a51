/*
 * Builds the registry from the dispatcher settings file. Each section enabled in [CryptoProviders]
 * is read for its Module and IniFile keys, loaded and appended. Only once all sections are in are
 * the cipher settings migrated and then the default providers read, in that order.
 */
#include "cipherhub/registry/registry_loading.h"

#include <new>

#include "cipherhub/registry/cipher_migration.h"
#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/provider_choice.h"
#include "cipherhub/registry/settings_file.h"
#include "winsupport/path_helpers.h"

namespace cipherhub {
namespace {

void RegisterSectionLocked(const std::string& section, ErrorBuffer err) {
  const std::string& settingsFile = TheState().settingsFile;
  ModuleSource source{section, ReadSetting(settingsFile, section, kModuleKey), {}};
  // A section without a Module key is reported and skipped; the other sections still load.
  if (source.module.empty()) {
    ReportModuleKeyMissing(err, settingsFile, section);
    return;
  }
  source.settingsFile = ReadSetting(settingsFile, section, kIniFileKey);
  std::unique_ptr<ProviderEntry> entry = LoadProviderModule(source, LoadContextLocked(), err);
  if (entry) AppendEntryLocked(std::move(entry), err);
}

}  // namespace

LoadContext LoadContextLocked() { return LoadContext{TheState().baseDirectory, &TheState().languageInfo}; }

void AppendEntryLocked(std::unique_ptr<ProviderEntry> entry, ErrorBuffer err) {
  // Copied before the move, so that the failure message can still name the module and the section.
  const std::string module = entry->modulePath;
  const std::string section = entry->sectionName;
  try {
    TheRegistry().AppendLocked(std::move(entry));
  } catch (const std::bad_alloc&) {
    // The entry, still owned here, unloads its module as it goes.
    ReportEntryNotAdded(err, module, TheState().settingsFile, section);
  }
}

void LoadRegistryLocked(ErrorBuffer err) {
  for (const std::string& section : EnabledProviderSections(TheState().settingsFile)) {
    RegisterSectionLocked(section, err);
  }
  MigrateCipherSettingsLocked();
  LoadDefaultProvidersLocked();
}

void RegisterLegacyProviderLocked() {
  // Any registered provider named Ferrit32, in any case, keeps the legacy module from being
  // loaded.
  if (TheRegistry().FindByNameLocked(kLegacyProvider)) return;
  const std::string path = TheState().moduleDirectory + "/" + kLegacyModule;
  if (!winsupport::FileExists(path)) return;
  std::unique_ptr<ProviderEntry> entry = LoadProviderModule({kLegacyProvider, path, {}}, LoadContextLocked(), {});
  if (entry) AppendEntryLocked(std::move(entry), {});
}

}  // namespace cipherhub
