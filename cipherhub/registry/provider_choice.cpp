/*
 * Keeps the choice of sign and cipher provider. A chosen section is stored under kChoiceSection in
 * a settings file and mapped to a provider name through the registry. Dispatcher-wide defaults
 * also live as names in two fixed buffers in HubState, filled by LoadDefaultProvidersLocked and
 * handed out by GetDefaultProvider. Selection shows the provider list dialog before the registry
 * mutex is taken, then writes the names and choices under the mutex.
 */
#include "cipherhub/registry/provider_choice.h"

#include <string>

#include "cipherhub/dialogs/provider_list.h"
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/registry/hub_state.h"
#include "cipherhub/registry/settings_file.h"
#include "winsupport/error_buffer.h"

namespace cipherhub {
namespace {

// Section names are cut to 511 characters both when read and when written.
constexpr std::size_t kSectionLimit = 511;

// The dispatcher's defaults live in its own settings file, a client's choice in the file it names.
std::string ChoiceFileLocked(const char* settingsFile, bool useDefault) {
  // With useDefault the settingsFile argument is ignored. Otherwise a null one becomes an empty
  // file name.
  if (useDefault) return TheState().settingsFile;
  return settingsFile != nullptr ? settingsFile : "";
}

std::string ChosenSectionLocked(const char* settingsFile, bool cipher, bool useDefault) {
  // ChosenProviderKey picks the key from cipher and useDefault, so the four combinations are read
  // and written under their own keys.
  return ReadSetting(ChoiceFileLocked(settingsFile, useDefault), kChoiceSection, ChosenProviderKey(cipher, useDefault))
      .substr(0, kSectionLimit);
}

bool WriteChosenSectionLocked(const char* settingsFile, const char* section, bool cipher, bool useDefault) {
  const std::string file = ChoiceFileLocked(settingsFile, useDefault);
  const char* key = ChosenProviderKey(cipher, useDefault);
  // A null section removes the choice, as the Windows profile functions do.
  if (section == nullptr) return DeleteSetting(file, kChoiceSection, key);
  // Returns WriteSetting's result, which the public setter turns into 1 or 0.
  return WriteSetting(file, kChoiceSection, key, std::string_view(section).substr(0, kSectionLimit));
}

std::string ProviderNameOfSectionLocked(const std::string& section) {
  const EntryPtr entry = TheRegistry().FindBySectionLocked(section);
  // A section that no registered provider uses yields an empty name.
  return entry ? entry->providerName : std::string();
}

DefaultNameBuffer& DefaultNameLocked(bool cipher) {
  return cipher ? TheState().defaultCipherProvider : TheState().defaultSignProvider;
}

const char* GetDefaultProvider(char* name, std::int32_t nameSize, bool cipher) {
  std::lock_guard lock(TheRegistry().Mutex());
  const DefaultNameBuffer& own = DefaultNameLocked(cipher);
  // Copies into the caller's buffer and also returns a pointer into HubState. That pointer keeps
  // its address, but the text changes when a later selection sets a default.
  winsupport::CopyText(name, nameSize, own.data());
  return own.data();
}

std::int32_t SelectProvider(void* parentWindow, const char* settingsFile, char* providerName,
                            std::int32_t providerNameSize, bool setDefault, bool cipher) {
  std::string name = winsupport::IncomingText(providerName, providerNameSize);
  std::string section;
  // The dialog runs before the mutex is taken. Any result but 1 returns 0 and leaves the caller's
  // buffer and both settings files untouched.
  if (ShowProviderList(name, section, parentWindow, cipher ? kListCipherProviders : kListSignProviders) != 1) return 0;
  winsupport::CopyText(providerName, providerNameSize, name);

  std::lock_guard lock(TheRegistry().Mutex());
  // With setDefault, the in-memory default name and the dispatcher file's default choice both
  // change. Write failures are not reported.
  if (setDefault) {
    DefaultNameBuffer& own = DefaultNameLocked(cipher);
    winsupport::CopyText(own.data(), static_cast<std::int32_t>(own.size()), name);
    WriteChosenSectionLocked(nullptr, section.c_str(), cipher, true);
  }
  // A non-empty settings file also records the section as the client's own choice, whether or not
  // setDefault was given.
  if (settingsFile != nullptr && *settingsFile != '\0') WriteChosenSectionLocked(settingsFile, section.c_str(), cipher, false);
  return 1;
}

}  // namespace

void LoadDefaultProvidersLocked() {
  // Cipher first, then sign. Each reads the default choice from the dispatcher's file and stores
  // the matching provider name, which is empty when no entry has that section.
  for (bool cipher : {true, false}) {
    DefaultNameBuffer& own = DefaultNameLocked(cipher);
    const std::string name = ProviderNameOfSectionLocked(ChosenSectionLocked(nullptr, cipher, true));
    winsupport::CopyText(own.data(), static_cast<std::int32_t>(own.size()), name);
  }
}

}  // namespace cipherhub

using namespace cipherhub;

std::int32_t CPDAPI_GetCryptoProviderName(const char* settingsFile, char* providerName, std::int32_t providerNameSize,
                                          std::int32_t cipher, std::int32_t useDefault) {
  // The buffer is cleared first, so a 0 return leaves it empty.
  winsupport::ClearText(providerName, providerNameSize);
  std::lock_guard lock(TheRegistry().Mutex());
  const std::string section = ChosenSectionLocked(settingsFile, cipher != 0, useDefault != 0);
  if (section.empty()) return 0;
  winsupport::CopyText(providerName, providerNameSize, ProviderNameOfSectionLocked(section));
  // On success the result is providerNameSize - 1, not the name's length. For example, a 64-byte
  // buffer holding a one-letter name still returns 63.
  return providerNameSize - 1;
}

std::int32_t CPDAPI_SetCryptoProviderName(const char* settingsFile, const char* sectionName, std::int32_t cipher,
                                          std::int32_t useDefault) {
  std::lock_guard lock(TheRegistry().Mutex());
  // A null sectionName deletes the choice instead of writing it. The result is 1 when the write or
  // delete succeeded.
  return WriteChosenSectionLocked(settingsFile, sectionName, cipher != 0, useDefault != 0) ? 1 : 0;
}

const char* CPDAPI_GetDefaultSignCryptoProvider(char* name, std::int32_t nameSize) {
  return GetDefaultProvider(name, nameSize, false);
}

const char* CPDAPI_GetDefaultCipherCryptoProvider(char* name, std::int32_t nameSize) {
  return GetDefaultProvider(name, nameSize, true);
}

std::int32_t CPDAPI_SelectSignCryptoProvider(void* parentWindow, const char* settingsFile, char* providerName,
                                             std::int32_t providerNameSize, std::int32_t setDefault) {
  // setDefault is reduced to a bool, so any non-zero value also writes the dispatcher-wide sign
  // default.
  return SelectProvider(parentWindow, settingsFile, providerName, providerNameSize, setDefault != 0, false);
}

std::int32_t CPDAPI_SelectCipherCryptoProvider(void* parentWindow, const char* settingsFile, char* providerName,
                                               std::int32_t providerNameSize, std::int32_t setDefault) {
  return SelectProvider(parentWindow, settingsFile, providerName, providerNameSize, setDefault != 0, true);
}
