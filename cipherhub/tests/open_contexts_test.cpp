// The count of open crypto contexts that the management dialog relies on:
// a provider with open contexts must not be removed.
#include <gtest/gtest.h>

#include <string>

#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/registry/hub_state.h"
#include "temp_dir.h"

namespace {

// Each test gets a fresh temporary settings file whose one provider, Bridge, points at
// fake_provider.dll. The library is initialized from that file and the provider is looked up.
class OpenContexts : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::WriteBytes(settings_.File("tavocrypto.ini"),
                            std::string("[CryptoProviders]\nBridge=1\n[Bridge]\nModule=") + FAKE_PROVIDER_DIR +
                                "/fake_provider.dll\n");
    const std::string path = settings_.File("tavocrypto.ini");
    // Mode 2 makes the library read the settings file named by path; 1 means success.
    ASSERT_EQ(CPDAPI_InitializeLib(9, 1, 1, nullptr, 2, nullptr, nullptr, path.c_str(), nullptr, 0, nullptr, nullptr,
                                   nullptr, 0),
              1);
    provider_ = CPDAPI_InitCryptoProviderById(11, 9, 1, 1, nullptr, 2, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                              nullptr, nullptr, 0);
    ASSERT_NE(provider_, nullptr);
  }

  // Uninitializing after each test keeps the registry and its counts from carrying over into the
  // next test.
  void TearDown() override { CPDAPI_UninitializeLib(nullptr, 0, nullptr, nullptr); }

  CpdCryptoContext NewContext(std::uint32_t usage) {
    return CPDAPI_NewCryptoContext(provider_, usage, 9, 1, 1, nullptr, 2, nullptr, nullptr, nullptr, nullptr, 0,
                                   nullptr, nullptr, nullptr, 0);
  }

  std::int32_t Free(CpdCryptoContext context) {
    return CPDAPI_FreeCryptoContext(provider_, context, nullptr, 0, nullptr, nullptr, nullptr, 0);
  }

  // The count is read straight from the registry entry that belongs to the provider handle.
  std::int32_t Open() { return cipherhub::TheRegistry().FindByHandle(provider_)->openContexts; }

  testsupport::TempDir settings_;
  CpdProviderHandle provider_ = nullptr;
};

TEST_F(OpenContexts, CountOnlyContextsTheProviderMadeAndFreed) {
  CpdCryptoContext first = NewContext(1);
  CpdCryptoContext second = NewContext(2);
  // A context the provider refuses returns null and must not raise the count.
  EXPECT_EQ(NewContext(0), nullptr);  // refused by the provider
  EXPECT_EQ(Open(), 2);

  // Freeing null still reports 1, but the count stays at 2.
  EXPECT_EQ(Free(nullptr), 1);
  EXPECT_EQ(Open(), 2);
  EXPECT_EQ(Free(first), 1);
  // A second free of the same context returns 0, and the count stays at 1 rather than dropping
  // again.
  EXPECT_EQ(Free(first), 0);  // the provider no longer knows it
  EXPECT_EQ(Open(), 1);
  EXPECT_EQ(Free(second), 1);
  EXPECT_EQ(Open(), 0);
}

}  // namespace
