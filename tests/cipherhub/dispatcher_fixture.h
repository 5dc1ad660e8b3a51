// A test with a dispatcher of its own, loaded for the test and unloaded after
// it, and a folder for its settings files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hub_client.h"
#include "temp_dir.h"

namespace hubtest {

struct Language {
  std::uint16_t primary, sub, resourceSub;
};

inline constexpr Language kEnglish{0x09, 1, 1};
inline constexpr Language kRussian{0x19, 1, 1};

// The initialization mode in which the dispatcher requires a settings file.
inline constexpr std::int32_t kInitModeWithSettingsFile = 2;
// What makes the fake provider's CPAPI_InitializeLib fail.
inline constexpr std::int32_t kFakeRefusesInit = 99;

// Fake context usages.
inline constexpr std::uint32_t kSignContext = 1;
inline constexpr std::uint32_t kCheckContext = 2;
inline constexpr std::uint32_t kServerContext = 3;
inline constexpr std::uint32_t kClientContext = 4;

class DispatcherTest : public testing::Test {
 protected:
  // Writes the dispatcher settings file and initializes the dispatcher with it.
  std::int32_t Initialize(const std::string& settings, Language language = kEnglish);
  std::int32_t InitializeWith(const char* settingsFile, std::int32_t initMode, Language language = kEnglish);

  CpdProviderHandle InitProvider(std::uint32_t providerId, const char* settingsFile = nullptr,
                                 std::int32_t initMode = kInitModeWithSettingsFile, void* parentWindow = nullptr);
  CpdProviderHandle ProviderHandle(std::uint32_t providerId);
  CpdCryptoContext NewContext(CpdProviderHandle provider, std::uint32_t usage, const char* settingsFile = nullptr);
  std::int32_t FreeContext(CpdProviderHandle provider, CpdCryptoContext context);
  void FreeMemory(CpdProviderHandle provider, void* block);
  bool IsRegistered(const char* providerName);

  testsupport::TempDir dir_;
  const std::string settingsPath_ = dir_.File("tavocrypto.ini");
  HubLibrary hub_;
  ErrorText err_;
};

}  // namespace hubtest
