/*
 * Moves the client's choice of the older SSL provider, and its cipher settings, over to the newer
 * provider while the registry mutex is held. Nothing moves unless both are registered and the
 * newer one has no cipher settings yet.
 */
#include "cipherhub/registry/cipher_migration.h"

#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/settings_file.h"

namespace cipherhub {
namespace {

constexpr char kCipherSettingsSection[] = "SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS";
constexpr std::size_t kChoiceLimit = 30;

}  // namespace

void MigrateCipherSettingsLocked() {
  const Registry& registry = TheRegistry();
  const EntryPtr older = registry.FindByNameLocked(kOlderSslProvider);
  const EntryPtr newer = registry.FindByNameLocked(kNewerSslProvider);
  if (!older || !newer) return;
  // Cipher settings already present in the newer provider's file are left as they are, and the
  // stored choice is not touched either.
  if (!ReadSettingsSection(newer->settingsFile, kCipherSettingsSection).empty()) return;

  const std::string& settingsFile = TheState().settingsFile;
  const char* choiceKey = ChosenProviderKey(true, false);
  // The stored choice is cut to 30 characters before comparing, so an older section name longer
  // than that never matches.
  const std::string chosen = ReadSetting(settingsFile, kChoiceSection, choiceKey).substr(0, kChoiceLimit);
  if (chosen == older->sectionName) WriteSetting(settingsFile, kChoiceSection, choiceKey, newer->sectionName);

  const std::vector<std::string> olderSettings = ReadSettingsSection(older->settingsFile, kCipherSettingsSection);
  if (!olderSettings.empty()) WriteSettingsSection(newer->settingsFile, kCipherSettingsSection, olderSettings);
}

}  // namespace cipherhub
