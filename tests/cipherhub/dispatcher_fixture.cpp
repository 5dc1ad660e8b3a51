/*
 * Wraps the dispatcher calls the tests make through hub_: initializing the dispatcher and a
 * provider, finding a provider, creating and freeing contexts and memory. Calls that take an error
 * buffer write into err_, so a failed check can print err_.str(). Initialize first writes the
 * given settings text to settingsPath_ in the test's folder and then passes that path with
 * kInitModeWithSettingsFile, so a test can initialize again with different text.
 */
#include "dispatcher_fixture.h"

namespace hubtest {

std::int32_t DispatcherTest::Initialize(const std::string& settings, Language language) {
  testsupport::WriteBytes(settingsPath_, settings);
  return InitializeWith(settingsPath_.c_str(), kInitModeWithSettingsFile, language);
}

std::int32_t DispatcherTest::InitializeWith(const char* settingsFile, std::int32_t initMode, Language language) {
  return HUB_FUNCTION(hub_, CPDAPI_InitializeLib)(language.primary, language.sub, language.resourceSub, nullptr,
                                                  initMode, nullptr, nullptr, settingsFile, nullptr, 0, nullptr,
                                                  nullptr, err_.text, err_.size());
}

CpdProviderHandle DispatcherTest::InitProvider(std::uint32_t providerId, const char* settingsFile,
                                               std::int32_t initMode, void* parentWindow) {
  // The language is always passed as 0x19, 1, 1 (the kRussian values), whatever language
  // Initialize used.
  return HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderById)(providerId, 0x19, 1, 1, parentWindow, initMode, nullptr,
                                                           nullptr, settingsFile, nullptr, 0, nullptr, nullptr,
                                                           err_.text, err_.size());
}

CpdProviderHandle DispatcherTest::ProviderHandle(std::uint32_t providerId) {
  return HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderHandle)(providerId, nullptr, nullptr, 0, nullptr, nullptr,
                                                            err_.text, err_.size());
}

CpdCryptoContext DispatcherTest::NewContext(CpdProviderHandle provider, std::uint32_t usage,
                                            const char* settingsFile) {
  // Contexts are always requested with kInitModeWithSettingsFile; settingsFile stays null unless a
  // test passes one.
  return HUB_FUNCTION(hub_, CPDAPI_NewCryptoContext)(provider, usage, 0xFFFF, 0xFFFF, 0xFFFF, nullptr,
                                                     kInitModeWithSettingsFile, nullptr, nullptr, settingsFile,
                                                     nullptr, 0, nullptr, nullptr, err_.text, err_.size());
}

std::int32_t DispatcherTest::FreeContext(CpdProviderHandle provider, CpdCryptoContext context) {
  return HUB_FUNCTION(hub_, CPDAPI_FreeCryptoContext)(provider, context, nullptr, 0, nullptr, nullptr, err_.text,
                                                      err_.size());
}

void DispatcherTest::FreeMemory(CpdProviderHandle provider, void* block) {
  // No error buffer is passed, so a failure to free is never reported.
  HUB_FUNCTION(hub_, CPDAPI_FreeMemory)(provider, block, nullptr, 0, nullptr, nullptr, nullptr, 0);
}

bool DispatcherTest::IsRegistered(const char* providerName) {
  std::int32_t initialized = -1;
  // Only a return of 1 counts. The initialized flag is written by the call but ignored here.
  return HUB_FUNCTION(hub_, CPDAPI_IsCryptoProviderSupported)(providerName, &initialized) == 1;
}

}  // namespace hubtest
