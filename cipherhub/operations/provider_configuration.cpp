// The provider's own settings dialog and the provider list.
#include <string>

#include "cipherhub/dialogs/provider_list.h"
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

using namespace cipherhub;

// Opens a named provider's own settings dialog and returns whatever its configuration function
// returns. It returns 0 with a message when the provider is not registered or exports no such
// function. The four unnamed pointers are ignored.
std::int32_t CPDAPI_ConfigCryptoProvider(const char* providerName, const char* settingsFile, void* parentWindow,
                                         void*, void*, void*, void*, char* err, std::int32_t errLen) {
  const EntryPtr entry = TheRegistry().FindByName(providerName);
  if (!entry) {
    winsupport::FormatError(err, errLen, "Crypto provider \"%s\" not installed", NameText(providerName));
    return 0;
  }
  const auto configure = entry->functions.configCryptoProvider;
  if (configure == nullptr) {
    winsupport::FormatError(err, errLen, "Crypto provider \"%s\" can not be configured", NameText(providerName));
    return 0;
  }
  // A null settings file falls back to the one registered for the entry, which stays empty when
  // its source named none.
  if (settingsFile == nullptr) settingsFile = entry->settingsFile.c_str();
  return configure(parentWindow, settingsFile, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
}

std::int32_t CPDAPI_ConfigCryptoProviders(void* parentWindow, char* providerName, std::int32_t providerNameSize,
                                          std::int32_t filter) {
  // The caller's buffer is read in as the name the provider list starts from.
  std::string name = winsupport::IncomingText(providerName, providerNameSize);
  std::string section;
  const int chosen = ShowProviderList(name, section, parentWindow, filter);
  // Only a result of 1 writes the chosen name back into the caller's buffer. The chosen section is
  // dropped here.
  if (chosen == 1) winsupport::CopyText(providerName, providerNameSize, name);
  return chosen;
}
