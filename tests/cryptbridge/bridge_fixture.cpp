/*
 * Implements the fixture that puts the provider module behind the real dispatcher. The constructor
 * writes the dispatcher's "tavocrypto.ini", which registers the module under kBridgeName with
 * "bridge.ini" as its settings file, plus a default provider settings text. Start initializes the
 * dispatcher, then the provider, and only then opens LoadedBridge. LoadedBridge can reach the
 * module only once the dispatcher has loaded it. Stop reverses this, and TearDown calls it, so a
 * test may Start and Stop more than once.
 */
#include "bridge_fixture.h"

#include <dlfcn.h>

#include "compat/text1251.h"

namespace bridgetest {

// RTLD_NOLOAD returns null instead of loading the module when it is not mapped yet; when it is
// mapped, the call only adds a reference.
LoadedBridge::LoadedBridge() : handle_(dlopen(CRYPTBRIDGE_MODULE, RTLD_NOW | RTLD_NOLOAD)) {
  EXPECT_NE(handle_, nullptr) << CRYPTBRIDGE_MODULE " is not loaded";
}

LoadedBridge::~LoadedBridge() {
  // Drops just the reference taken in the constructor; the dispatcher's own reference keeps the
  // module loaded.
  if (handle_ != nullptr) dlclose(handle_);
}

void* LoadedBridge::Symbol(const char* name) const {
  // Without a handle no lookup happens, and the expectation below fails the test with a null
  // symbol.
  void* symbol = handle_ != nullptr ? dlsym(handle_, name) : nullptr;
  EXPECT_NE(symbol, nullptr) << name;
  return symbol;
}

std::string Cp1251(std::string_view utf8) { return compat::Utf8ToCp1251(utf8); }

BridgeTest::BridgeTest() {
  testsupport::WriteBytes(dir_.File("tavocrypto.ini"),
                          hubtest::SettingsText({{kBridgeName, CRYPTBRIDGE_MODULE, settingsPath_}}));
  // The provider's default settings: a SHA256 default hash algorithm and certificate expiry
  // checking on; tests may replace them through WriteSettings before Start.
  WriteSettings("[SignalComCommonSettings]\nDefaultHashAlgorithm=SHA256\n\n"
                "[signal_com_message_pro_common_settings]\ncheck_certs_expiry=1\n");
}

void BridgeTest::TearDown() { Stop(); }

void BridgeTest::Stop() {
  // The module goes when the dispatcher lets it go: this test's own hold on it first.
  bridge_.reset();
  // Runs after bridge_.reset(), so that when the dispatcher lets the module go, no extra reference
  // keeps it mapped.
  HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr);
  provider_ = nullptr;
}

void BridgeTest::WriteSettings(std::string_view text) const { testsupport::WriteBytes(settingsPath_, text); }

CpdProviderHandle BridgeTest::Start(Language language, std::int32_t initMode, void* parentWindow) {
  const std::string hubSettings = dir_.File("tavocrypto.ini");
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_InitializeLib)(language.primary, language.sub, language.resourceSub, nullptr,
                                                     hubtest::kInitModeWithSettingsFile, nullptr, nullptr,
                                                     hubSettings.c_str(), nullptr, 0, nullptr, nullptr, err_.text,
                                                     err_.size()),
            1)
      << err_.str();
  // Clears the dispatcher's message, so a failed provider start reports only its own text.
  err_ = {};
  provider_ = HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderById)(kBridgeId, language.primary, language.sub,
                                                                language.resourceSub, parentWindow, initMode, nullptr,
                                                                nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                                                err_.text, err_.size());
  EXPECT_NE(provider_, nullptr) << err_.str();
  // Opened even when the provider failed; the LoadedBridge constructor then reports whether the
  // module is mapped at all.
  bridge_.emplace();
  return provider_;
}

void BridgeTest::FreeMemory(void* block) {
  // Uses provider_, which is null after Stop, so it belongs between Start and Stop.
  HUB_FUNCTION(hub_, CPDAPI_FreeMemory)(provider_, block, nullptr, 0, nullptr, nullptr, nullptr, 0);
}

}  // namespace bridgetest
