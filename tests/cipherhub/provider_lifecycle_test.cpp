// Initializing and uninitializing providers, and what clients may ask about them.
#include <cstring>
#include <string>
#include <vector>

#include "dispatcher_fixture.h"

namespace hubtest {
namespace {

const std::string kBridge = FakeModule("fake_provider.dll");
const std::string kOldSsl = FakeModule("fake_old_ssl.dll");

// Every test starts from a dispatcher initialized with four providers, registered in the order
// Bridge, OldSsl, SignOnly, Minimal. The enumeration test depends on that order: index 0 is Bridge
// and index 3 is Minimal. Only Bridge has a settings file of its own, bridge.ini in the temporary
// folder; the others have an empty one.
class ProviderLifecycle : public DispatcherTest {
 protected:
  void SetUp() override {
    // Initialize must return 1, or no test in this suite can run, so ASSERT stops the test here.
    ASSERT_EQ(Initialize(SettingsText({{"Bridge", kBridge, dir_.File("bridge.ini")},
                                       {"OldSsl", kOldSsl, ""},
                                       {"SignOnly", FakeModule("fake_sign_only.dll"), ""},
                                       {"Minimal", FakeModule("fake_minimal.dll"), ""}})),
              1);
  }

  // Whether the provider is initialized, or -1 when it is not registered.
  int Initialized(const char* providerName) {
    // The -1 start is overwritten even for an unknown provider. The check below shows that the
    // call writes 0 into the flag when it returns 0.
    std::int32_t initialized = -1;
    // A zero return means the name is not registered. Returning -1 then lets tests tell "not
    // registered" apart from "registered but not initialized" (0).
    if (HUB_FUNCTION(hub_, CPDAPI_IsCryptoProviderSupported)(providerName, &initialized) == 0) {
      EXPECT_EQ(initialized, 0);
      return -1;
    }
    return initialized;
  }

  // Returns 1 when an initialized provider was deinitialized. Returns 0 when the id is unknown or
  // the provider is not initialized; the message goes to err_.
  std::int32_t DeInitById(std::uint32_t providerId) {
    return HUB_FUNCTION(hub_, CPDAPI_DeInitCryptoProviderById)(providerId, nullptr, 0, nullptr, nullptr, err_.text,
                                                               err_.size());
  }

  std::int32_t DeInitByName(const char* providerName) {
    return HUB_FUNCTION(hub_, CPDAPI_DeInitCryptoProviderByName)(providerName, nullptr, 0, nullptr, nullptr,
                                                                 err_.text, err_.size());
  }

  // Lookup by name ignores case; the first test finds Bridge by its lower-cased name.
  // Initialization uses the settings-file mode, and the settings file argument is null, so the
  // provider's own file applies.
  CpdProviderHandle InitByName(const char* providerName) {
    return HUB_FUNCTION(hub_, CPDAPI_InitCryptoProviderByName)(providerName, 9, 1, 1, nullptr,
                                                               kInitModeWithSettingsFile, nullptr, nullptr, nullptr,
                                                               nullptr, 0, nullptr, nullptr, err_.text, err_.size());
  }
};

// Id 11 is the Bridge provider, named SignalComMessageAndSSLPro. Two lookups by id and one by
// lower-case name all return the same handle. The module's CPAPI_InitializeLib still runs only
// once.
TEST_F(ProviderLifecycle, AProviderIsInitializedOnceWhateverItIsFoundBy) {
  CpdProviderHandle byId = InitProvider(11);
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(byId, ProviderHandle(11));
  EXPECT_EQ(InitProvider(11), byId);
  EXPECT_EQ(InitByName("signalcommessageandsslpro"), byId);
  EXPECT_EQ(FakeProbe(kBridge).CallCount("CPAPI_InitializeLib"), 1);
  EXPECT_EQ(Initialized("SignalComMessageAndSSLPro"), 1);
}

// An empty settings file argument makes the dispatcher hand the module its own bridge.ini; an
// explicit path reaches the module unchanged. The deinitialization in between matters. Without it,
// the second InitProvider would return the existing handle without calling the module, and
// LastSettingsFile would still show bridge.ini.
TEST_F(ProviderLifecycle, TheProvidersOwnSettingsFileStandsInForNone) {
  FakeProbe probe(kBridge);
  InitProvider(11, "");
  EXPECT_EQ(probe.LastSettingsFile(), dir_.File("bridge.ini"));
  DeInitById(11);
  InitProvider(11, "/elsewhere/given.ini");
  EXPECT_EQ(probe.LastSettingsFile(), "/elsewhere/given.ini");
}

TEST_F(ProviderLifecycle, TheParentWindowOfInitializationStandsInForNone) {
  // The library is uninitialized first because a second CPDAPI_InitializeLib on an initialized
  // dispatcher changes nothing. The parent window below would otherwise be ignored.
  HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr);
  // The pointer is only compared by value, never dereferenced, so any recognizable non-null value
  // works.
  void* const libraryParent = reinterpret_cast<void*>(0x1234);
  ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_InitializeLib)(9, 1, 1, libraryParent, kInitModeWithSettingsFile, nullptr,
                                                     nullptr, settingsPath_.c_str(), nullptr, 0, nullptr, nullptr,
                                                     nullptr, 0),
            1);
  // Provider 2 is initialized without a parent window of its own, so the module receives the one
  // given to the library.
  ASSERT_NE(InitProvider(2), nullptr);
  EXPECT_EQ(FakeProbe(kOldSsl).LastParentWindow(), libraryParent);
}

TEST_F(ProviderLifecycle, AFailedInitializationLeavesTheProviderUninitialized) {
  // With kFakeRefusesInit the fake module refuses, and its own text ends up in err_. The provider
  // stays registered (0, not -1). A later attempt without the flag succeeds, so one refusal leaves
  // nothing behind.
  EXPECT_EQ(InitProvider(11, nullptr, kFakeRefusesInit), nullptr);
  EXPECT_EQ(err_.str(), "Initialization refused");
  EXPECT_EQ(Initialized("SignalComMessageAndSSLPro"), 0);
  EXPECT_NE(InitProvider(11), nullptr);
}

TEST_F(ProviderLifecycle, LookupsThatFindNothingSaySo) {
  // Id 77 is not registered by any section. Every lookup that misses returns null or 0 and leaves
  // its own message, each asserted right after the call.
  EXPECT_EQ(InitProvider(77), nullptr);
  EXPECT_EQ(err_.str(), "Can't initialize crypto provider with identifier \"77\" because it not installed");
  EXPECT_EQ(InitByName("Nope"), nullptr);
  EXPECT_EQ(err_.str(), "Can't initialize crypto provider \"Nope\" because it not installed");
  EXPECT_EQ(DeInitById(77), 0);
  EXPECT_EQ(err_.str(), "Can't uninitialize crypto provider with identifier \"77\" because it not installed");
  EXPECT_EQ(DeInitByName("Nope"), 0);
  EXPECT_EQ(err_.str(), "Can't initialize crypto provider \"Nope\" because it not installed");
  EXPECT_EQ(ProviderHandle(77), nullptr);
  EXPECT_EQ(err_.str(), "Provider with identifier 77 not supported.");
  EXPECT_EQ(Initialized("Nope"), -1);
}

TEST_F(ProviderLifecycle, AProviderWithoutInitializationCannotBeInitialized) {
  // Id 32 is FakeMinimal, which lacks CPAPI_InitializeLib. Initialization fails with a message
  // naming that function.
  EXPECT_EQ(InitProvider(32), nullptr);
  EXPECT_EQ(err_.str(), "Crypto provider \"FakeMinimal\" not support function [CPAPI_InitializeLib]");
  // Registered all the same, and reachable by its handle.
  EXPECT_NE(ProviderHandle(32), nullptr);
  EXPECT_EQ(Initialized("FakeMinimal"), 0);
}

TEST_F(ProviderLifecycle, DeinitializingLeavesTheProviderRegistered) {
  ASSERT_NE(InitProvider(11), nullptr);
  // The first deinitialization returns 1; the second returns 0 because the provider is no longer
  // initialized. The module sees one uninitialize call. Initializing again calls the module a
  // second time, so the init count rises to 2.
  EXPECT_EQ(DeInitById(11), 1);
  EXPECT_EQ(DeInitById(11), 0);  // no longer initialized
  EXPECT_EQ(Initialized("SignalComMessageAndSSLPro"), 0);
  EXPECT_EQ(FakeProbe(kBridge).CallCount("CPAPI_UninitializeLib"), 1);
  EXPECT_NE(InitProvider(11), nullptr);
  EXPECT_EQ(FakeProbe(kBridge).CallCount("CPAPI_InitializeLib"), 2);
}

TEST_F(ProviderLifecycle, TheOlderSslProviderStaysInitialized) {
  // Provider 2, SignalComSSLPro, is reported as deinitialized by both id and name. Its module is
  // never told, and the provider still reads as initialized.
  ASSERT_NE(InitProvider(2), nullptr);
  EXPECT_EQ(DeInitById(2), 1);
  EXPECT_EQ(DeInitByName("signalcomsslpro"), 1);
  EXPECT_EQ(Initialized("SignalComSSLPro"), 1);
  EXPECT_EQ(FakeProbe(kOldSsl).CallCount("CPAPI_UninitializeLib"), 0);
  // The library's own shutdown does uninitialize it.
  HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr);
  // After the library shutdown the provider is not registered at all, so Initialized gives -1
  // rather than 0.
  EXPECT_EQ(Initialized("SignalComSSLPro"), -1);
}

TEST_F(ProviderLifecycle, UninitializingTheLibraryUnloadsTheInitializedProvidersOnly) {
  ASSERT_NE(InitProvider(11), nullptr);
  FakeProbe probe(kBridge);
  // The library shutdown returns 0 here. Only Bridge was initialized, so it alone is uninitialized
  // in its module and taken out of the registry (-1). FakeSignOnly, never initialized, is still
  // registered (0).
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(probe.CallCount("CPAPI_UninitializeLib"), 1);
  EXPECT_EQ(Initialized("SignalComMessageAndSSLPro"), -1);
  EXPECT_EQ(Initialized("FakeSignOnly"), 0);

  // Initializing again reads the settings file again.
  ASSERT_EQ(InitializeWith(settingsPath_.c_str(), kInitModeWithSettingsFile), 1);
  // Re-reading the settings registers Bridge again, but uninitialized.
  EXPECT_EQ(Initialized("SignalComMessageAndSSLPro"), 0);
}

TEST_F(ProviderLifecycle, ProviderInfoTellsPathsStateAndConfigurability) {
  // modulePath holds 8 bytes, so only the first 7 characters of the module path fit before the
  // terminator. The 512-byte settings buffer takes the whole path.
  char settingsFile[512], modulePath[8];
  std::int32_t initialized = -1, configurable = -1;
  ASSERT_NE(InitProvider(11), nullptr);
  ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderInfo)("SignalComMessageAndSSLPro", settingsFile,
                                                            sizeof settingsFile, modulePath, sizeof modulePath,
                                                            &initialized, &configurable, nullptr, nullptr, nullptr,
                                                            nullptr, err_.text, err_.size()),
            1);
  EXPECT_EQ(std::string(settingsFile), dir_.File("bridge.ini"));
  EXPECT_EQ(std::string(modulePath), kBridge.substr(0, 7));  // cut to the buffer
  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(configurable, 1);

  // Reset so the unchanged -1 below proves that the FakeMinimal call wrote nothing to it.
  configurable = -1;
  ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderInfo)("FakeMinimal", settingsFile, sizeof settingsFile,
                                                            modulePath, sizeof modulePath, &initialized,
                                                            &configurable, nullptr, nullptr, nullptr, nullptr,
                                                            err_.text, err_.size()),
            1);
  // FakeMinimal was registered without a settings file, so an empty string comes back.
  EXPECT_EQ(std::string(settingsFile), "");
  EXPECT_EQ(initialized, 0);
  EXPECT_EQ(configurable, -1);  // left as it was

  // An unknown name returns 0 and writes its message to err_.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetCryptoProviderInfo)("Nope", settingsFile, sizeof settingsFile, modulePath,
                                                            sizeof modulePath, &initialized, &configurable, nullptr,
                                                            nullptr, nullptr, nullptr, err_.text, err_.size()),
            0);
  EXPECT_EQ(err_.str(), "Crypto provider \"Nope\" not installed");
}

TEST_F(ProviderLifecycle, EnumerationDescribesEveryProviderInRegistrationOrder) {
  auto enumerate = HUB_FUNCTION(hub_, CPDAPI_EnumCryptoProviders);
  const CpdProviderHandle bridge = InitProvider(11);
  ASSERT_NE(bridge, nullptr);
  // An open context on Bridge makes its openContexts field 1 in the record below.
  CpdCryptoContext context = NewContext(bridge, kSignContext);
  ProviderRecord record{};
  // The record must carry this tag; the last check shows that a record without it is rejected
  // untouched.
  record.tag = kProviderRecordTag;
  ASSERT_EQ(enumerate(0, &record, sizeof record), 1);
  EXPECT_STREQ(record.sectionName, "Bridge");
  EXPECT_STREQ(record.providerName, "SignalComMessageAndSSLPro");
  EXPECT_EQ(std::string(record.settingsFile), dir_.File("bridge.ini"));
  EXPECT_EQ(std::string(record.modulePath), kBridge);
  // Reading the numbers for Bridge: id 11, usage mode 3, protocol version 1, initialized,
  // configurable, and one open context. In the provider list Bridge appears under both the sign
  // and cipher filters.
  EXPECT_EQ(std::vector<std::int32_t>({record.providerId, record.usageMode, record.protocolVersion,
                                       record.initialized, record.configurable, record.openContexts}),
            std::vector<std::int32_t>({11, 3, 1, 1, 1, 1}));
  ASSERT_EQ(enumerate(3, &record, sizeof record), 1);
  EXPECT_STREQ(record.providerName, "FakeMinimal");
  // FakeMinimal: id 32, usage mode 2 (it is listed only under the cipher filter), protocol version
  // 1, not initialized, not configurable, no contexts.
  EXPECT_EQ(std::vector<std::int32_t>({record.providerId, record.usageMode, record.protocolVersion,
                                       record.initialized, record.configurable, record.openContexts}),
            std::vector<std::int32_t>({32, 2, 1, 0, 0, 0}));
  // The context is freed before the rejection checks, which only look at the record bytes.
  FreeContext(bridge, context);

  // Past the last provider and for records it cannot trust, nothing is written.
  const ProviderRecord before = record;
  // Four providers make index 4 the first past the end. A negative index, a size one byte short
  // and a null record are rejected too, and memcmp shows the record was left byte for byte as it
  // was.
  EXPECT_EQ(enumerate(4, &record, sizeof record), 0);
  EXPECT_EQ(enumerate(-1, &record, sizeof record), 0);
  EXPECT_EQ(enumerate(0, &record, sizeof record - 1), 0);
  EXPECT_EQ(enumerate(0, nullptr, sizeof record), 0);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
  record.tag = 0;
  // Index 0 is valid, but the tag is cleared, so the call fails. providerName still holding
  // FakeMinimal from index 3 shows nothing was written.
  EXPECT_EQ(enumerate(0, &record, sizeof record), 0);
  EXPECT_STREQ(record.providerName, "FakeMinimal");
}

}  // namespace
}  // namespace hubtest
