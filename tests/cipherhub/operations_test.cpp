// The forwarding operations: what each writes and returns when its provider
// or the provider's function is missing, which empty the error buffer, and
// that no buffer is ever written beyond its length.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "dispatcher_fixture.h"

namespace hubtest {
namespace {

// Path of the module registered as the "Bridge" section; FakeProbe attaches to this same path to
// read what it has seen.
const std::string kBridge = FakeModule("fake_provider.dll");

class Operations : public DispatcherTest {
 protected:
  void SetUp() override {
    // Only Bridge gets a settings file; later tests expect bridge.ini to reach the provider
    // whenever a caller gives none.
    ASSERT_EQ(Initialize(SettingsText({{"Bridge", kBridge, dir_.File("bridge.ini")},
                                       {"SignOnly", FakeModule("fake_sign_only.dll"), ""},
                                       {"Minimal", FakeModule("fake_minimal.dll"), ""}})),
              1);
    // Ids 11 and 31 are the ones IdentityByNameAndNameById expects for the bridge and the
    // sign-only provider; Minimal's handle is taken by id 32 without InitProvider.
    bridge_ = InitProvider(11);
    signOnly_ = InitProvider(31);
    minimal_ = ProviderHandle(32);
    // Stops each test here if a handle is null, so a provider that failed to come up isn't
    // reported as a wrong error text in every case.
    ASSERT_TRUE(bridge_ && signOnly_ && minimal_);
  }

  // One call of an operation on a provider handle, with the fixture's error
  // buffer; the result as a number.
  using Call = std::function<std::intptr_t(CpdProviderHandle)>;

  // One row of a table: the operation's name for failure messages, the call, the expected buffer
  // text and the expected result.
  struct Case {
    const char* operation;
    Call call;
    std::string text;  // what the operation writes; "stale" when it leaves the buffer alone
    std::intptr_t result;
  };

  // Runs each case with the error buffer preset to "stale".
  void Expect(CpdProviderHandle provider, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Zeroing first keeps bytes of a longer earlier text from lingering. With "stale" preset, an
      // operation that empties the buffer yields "", and one that leaves it alone yields "stale".
      err_ = ErrorText{};
      std::snprintf(err_.text, sizeof err_.text, "stale");
      // Results are compared as intptr_t, so the pointer-returning operations meet 0 when they
      // return null.
      EXPECT_EQ(c.call(provider), c.result) << c.operation;
      EXPECT_EQ(err_.str(), c.text) << c.operation;
    }
  }

  // Every handle-based operation, each called as a client would.
  Call SignDataCall() {
    // Signs the one byte "x"; the output block and its length go to the fixture's block_ and
    // length_.
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_SignData)(p, nullptr, "x", 1, &block_, &length_, nullptr, 0, nullptr, nullptr,
                                                 err_.text, err_.size());
    };
  }
  Call IsDataSignedCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_IsDataSigned)(p, nullptr, "x", 1, nullptr, 0, nullptr, nullptr, err_.text,
                                                     err_.size());
    };
  }
  Call CheckDataCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_CheckData)(p, nullptr, "x", 1, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                                  err_.text, err_.size());
    };
  }
  Call RandomCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_Random)(p, nullptr, 0, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
    };
  }
  Call AllocMemoryCall() {
    return [this](CpdProviderHandle p) {
      // The pointer result is cast to a number so that a null block compares equal to 0.
      return reinterpret_cast<std::intptr_t>(HUB_FUNCTION(hub_, CPDAPI_AllocMemory)(p, 16, nullptr, 0, nullptr,
                                                                                    nullptr, err_.text, err_.size()));
    };
  }
  Call ReallocMemoryCall() {
    return [this](CpdProviderHandle p) {
      return reinterpret_cast<std::intptr_t>(HUB_FUNCTION(hub_, CPDAPI_ReallocMemory)(
          p, nullptr, 16, nullptr, 0, nullptr, nullptr, err_.text, err_.size()));
    };
  }
  Call FreeMemoryCall() {
    return [this](CpdProviderHandle p) {
      // A one-byte static block gives a non-null pointer, because a null block is not forwarded at
      // all. FreeMemory returns nothing, so the case's result is always 0 and only its text
      // counts.
      static char block[1];
      HUB_FUNCTION(hub_, CPDAPI_FreeMemory)(p, block, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
      return std::intptr_t{0};
    };
  }
  // EnCryptData and DeCryptData share one signature, so this single lambda serves both; the bound
  // function is passed in.
  Call CipherCall(decltype(&CPDAPI_EnCryptData) operation) {
    return [this, operation](CpdProviderHandle p) {
      return operation(p, nullptr, "x", 1, &block_, &length_, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
    };
  }
  Call HandShakeCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_HandShake)(p, nullptr, nullptr, nullptr, 0, &block_, &length_, nullptr, 0,
                                                  nullptr, nullptr, err_.text, err_.size());
    };
  }
  Call SetKeyHandlerCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_SetKeyHandler)(p, 1, nullptr, nullptr, 0, nullptr, nullptr, err_.text,
                                                      err_.size());
    };
  }
  Call SetContextParamCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_SetContextParam)(p, nullptr, 1, nullptr, nullptr, nullptr, err_.text,
                                                        err_.size());
    };
  }
  Call GetContextParamCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_GetContextParam)(p, nullptr, 1, nullptr, nullptr, err_.text, err_.size());
    };
  }
  Call GetProviderParamCall() {
    return [this](CpdProviderHandle p) {
      // Parameter 4 is the one SomeOperationsEmptyTheErrorBufferBeforeTheProviderRuns reads into a
      // LanguageInfo. Here the out-pointers are null.
      return HUB_FUNCTION(hub_, CPDAPI_GetProviderParamByHandle)(p, 4, nullptr, nullptr, err_.text, err_.size());
    };
  }
  Call SetProviderParamCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_SetProviderParamByHandle)(p, 9, nullptr, nullptr, nullptr, err_.text,
                                                                 err_.size());
    };
  }
  Call ReloadCertificatesCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_ReloadCertificates)(p, nullptr, nullptr, nullptr, nullptr, err_.text,
                                                           err_.size());
    };
  }
  Call SetVerifyModeCall() {
    return [this](CpdProviderHandle p) {
      return HUB_FUNCTION(hub_, CPDAPI_SetCertificateVerifyMode)(p, 1, err_.text, err_.size());
    };
  }
  Call GetVerifyModeCall() {
    return [this](CpdProviderHandle p) {
      std::int32_t mode = -1;
      return HUB_FUNCTION(hub_, CPDAPI_GetCertificateVerifyMode)(p, &mode, err_.text, err_.size());
    };
  }
  Call ErrorInformationCall() {
    return [this](CpdProviderHandle p) {
      // Sums the four error queries into one number. None of them is given the error buffer, so
      // their expected text is always "stale".
      return HUB_FUNCTION(hub_, CPDAPI_GetErrorCode)(p) + HUB_FUNCTION(hub_, CPDAPI_GetErrorDescription)(p, nullptr, 1) +
             HUB_FUNCTION(hub_, CPDAPI_GetErrorInfo)(p, nullptr, 1) +
             HUB_FUNCTION(hub_, CPDAPI_GetErrorParam)(p, nullptr, nullptr, 1);
    };
  }
  Call NewContextCall() {
    // The context pointer is cast to a number, so a null context compares equal to 0.
    return [this](CpdProviderHandle p) { return reinterpret_cast<std::intptr_t>(NewContext(p, 1)); };
  }

  static std::string NotSupported(const char* provider, const char* function) {
    // The name in brackets is the provider-side CPAPI_ function. For example,
    // NotSupported("FakeMinimal", "CPAPI_SignData") gives: Crypto provider "FakeMinimal" not
    // support function [CPAPI_SignData].
    return std::string("Crypto provider \"") + provider + "\" not support function [" + function + "]";
  }

  CpdProviderHandle bridge_ = nullptr, signOnly_ = nullptr, minimal_ = nullptr;
  // Shared output slots for the operations that return a block and its length.
  void* block_ = nullptr;
  std::int32_t length_ = 0;
};

TEST_F(Operations, AnInvalidHandleGivesEachOperationsFailure) {
  // The texts group the operations. Data and memory calls say "Provider not installed"; handshake,
  // key, context and parameter calls say "Crypto provider not initialized"; ReloadCertificates has
  // its own text; the verify-mode and error queries leave the buffer untouched; and
  // NewCryptoContext only empties it.
  const std::vector<Case> cases = {
      {"SignData", SignDataCall(), "Provider not installed", 0},
      {"IsDataSigned", IsDataSignedCall(), "Provider not installed", 0},
      {"CheckData", CheckDataCall(), "Provider not installed", 0},
      {"Random", RandomCall(), "Provider not installed", 0},
      {"AllocMemory", AllocMemoryCall(), "Provider not installed", 0},
      {"ReallocMemory", ReallocMemoryCall(), "Provider not installed", 0},
      {"FreeMemory", FreeMemoryCall(), "Provider not installed", 0},
      {"EnCryptData", CipherCall(HUB_FUNCTION(hub_, CPDAPI_EnCryptData)), "Provider not installed", kCpdStatusFailed},
      {"DeCryptData", CipherCall(HUB_FUNCTION(hub_, CPDAPI_DeCryptData)), "Provider not installed", kCpdStatusFailed},
      {"HandShake", HandShakeCall(), "Crypto provider not initialized", kCpdStatusFailed},
      {"SetKeyHandler", SetKeyHandlerCall(), "Crypto provider not initialized", 0},
      {"SetContextParam", SetContextParamCall(), "Crypto provider not initialized", 0},
      {"GetContextParam", GetContextParamCall(), "Crypto provider not initialized", -1},
      {"GetProviderParamByHandle", GetProviderParamCall(), "Crypto provider not initialized", 0},
      {"SetProviderParamByHandle", SetProviderParamCall(), "Crypto provider not initialized", 0},
      {"ReloadCertificates", ReloadCertificatesCall(), "Can't find provider by handle", 0},
      {"SetCertificateVerifyMode", SetVerifyModeCall(), "stale", 0},
      {"GetCertificateVerifyMode", GetVerifyModeCall(), "stale", 0},
      {"GetError...", ErrorInformationCall(), "stale", 0},
      {"NewCryptoContext", NewContextCall(), "", 0},
  };
  Expect(nullptr, cases);
  // A handle is compared with the registered ones, never read: any pointer is safe.
  int notAProvider = 1;
  // The same table holds for a non-null pointer that was never registered.
  Expect(reinterpret_cast<CpdProviderHandle>(&notAProvider), cases);
  // A provider unloaded by CPDAPI_UninitializeLib is gone for good.
  HUB_FUNCTION(hub_, CPDAPI_UninitializeLib)(nullptr, 0, nullptr, nullptr);
  // bridge_ was a working handle in SetUp; after the library is uninitialized it gives exactly the
  // null-handle results.
  Expect(bridge_, cases);
}

TEST_F(Operations, AMissingFunctionIsNamed) {
  // The text names the CPAPI_ function that was looked up, which may differ from the dispatcher's
  // name: GetProviderParamByHandle looks for CPAPI_GetProviderParam. GetCertificateVerifyMode and
  // the error queries still leave the buffer alone, while SetCertificateVerifyMode names its
  // missing function.
  Expect(minimal_, {
                       {"SignData", SignDataCall(), NotSupported("FakeMinimal", "CPAPI_SignData"), 0},
                       {"CheckData", CheckDataCall(), NotSupported("FakeMinimal", "CPAPI_CheckData"), 0},
                       {"AllocMemory", AllocMemoryCall(), NotSupported("FakeMinimal", "CPAPI_AllocMemory"), 0},
                       {"FreeMemory", FreeMemoryCall(), NotSupported("FakeMinimal", "CPAPI_FreeMemory"), 0},
                       {"EnCryptData", CipherCall(HUB_FUNCTION(hub_, CPDAPI_EnCryptData)),
                        NotSupported("FakeMinimal", "CPAPI_EnCryptData"), kCpdStatusFailed},
                       {"GetContextParam", GetContextParamCall(), NotSupported("FakeMinimal", "CPAPI_GetContextParam"),
                        -1},
                       {"GetProviderParamByHandle", GetProviderParamCall(),
                        NotSupported("FakeMinimal", "CPAPI_GetProviderParam"), 0},
                       {"ReloadCertificates", ReloadCertificatesCall(),
                        NotSupported("FakeMinimal", "CPAPI_ReloadCertificates"), 0},
                       {"SetCertificateVerifyMode", SetVerifyModeCall(),
                        NotSupported("FakeMinimal", "CPAPI_SetCertificateVerifyMode"), 0},
                       {"GetCertificateVerifyMode", GetVerifyModeCall(), "stale", 0},
                       {"GetError...", ErrorInformationCall(), "stale", 0},
                       {"NewCryptoContext", NewContextCall(), NotSupported("FakeMinimal", "CPAPI_NewCryptoContext"), 0},
                   });
  // A sign provider gets no cipher functions, though its module exports them.
  Expect(signOnly_, {
                        {"EnCryptData", CipherCall(HUB_FUNCTION(hub_, CPDAPI_EnCryptData)),
                         NotSupported("FakeSignOnly", "CPAPI_EnCryptData"), kCpdStatusFailed},
                        {"DeCryptData", CipherCall(HUB_FUNCTION(hub_, CPDAPI_DeCryptData)),
                         NotSupported("FakeSignOnly", "CPAPI_DeCryptData"), kCpdStatusFailed},
                        {"HandShake", HandShakeCall(), NotSupported("FakeSignOnly", "CPAPI_HandShake"), kCpdStatusFailed},
                        {"Random", RandomCall(), NotSupported("FakeSignOnly", "CPAPI_Random"), 0},
                        {"SetKeyHandler", SetKeyHandlerCall(), NotSupported("FakeSignOnly", "CPAPI_SetKeyHandler"), 0},
                    });
}

TEST_F(Operations, SomeOperationsEmptyTheErrorBufferBeforeTheProviderRuns) {
  // A sign context whose parameter 3 is set to 5, so GetContextParam below has a known value to
  // read back.
  CpdCryptoContext context = NewContext(bridge_, kSignContext);
  HUB_FUNCTION(hub_, CPDAPI_SetContextParam)(bridge_, context, 3, reinterpret_cast<void*>(5), nullptr, nullptr,
                                             nullptr, 0);
  // Runs a cipher-shaped operation with the real context and frees any block it returns, so
  // nothing stays allocated between cases.
  auto withContext = [&](auto operation) {
    return [this, context, operation](CpdProviderHandle p) -> std::intptr_t {
      void* block = nullptr;
      std::int32_t length = 0;
      const std::int32_t result =
          operation(p, context, "x", 1, &block, &length, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
      FreeMemory(p, block);
      return result;
    };
  };
  // EnCryptData, GetContextParam and both provider-parameter calls end with "" or the provider's
  // own text, so they empty the buffer first. SignData succeeds with 1 yet leaves "stale".
  Expect(bridge_, {
                      {"EnCryptData", withContext(HUB_FUNCTION(hub_, CPDAPI_EnCryptData)), "", kCpdStatusDone},
                      {"SignData", withContext(HUB_FUNCTION(hub_, CPDAPI_SignData)), "stale", 1},
                      {"GetContextParam",
                       [&](CpdProviderHandle p) {
                         return HUB_FUNCTION(hub_, CPDAPI_GetContextParam)(p, context, 3, nullptr, nullptr, err_.text,
                                                                           err_.size());
                       },
                       "", 5},
                      {"GetProviderParamByHandle",
                       [&](CpdProviderHandle p) {
                         LanguageInfo language{};
                         std::int32_t size = 0;
                         return HUB_FUNCTION(hub_, CPDAPI_GetProviderParamByHandle)(p, 4, &language, &size, err_.text,
                                                                                    err_.size());
                       },
                       "", 1},
                      // The provider's own text, written after the buffer was emptied.
                      {"SetProviderParamByHandle", SetProviderParamCall(), "Provider parameter not supported", 0},
                  });
  // Frees the context created above.
  FreeContext(bridge_, context);
}

TEST_F(Operations, ErrorTextsNeverOutgrowTheBuffer) {
  char buffer[16];
  // With 0 nothing is written; with 1 only a terminator is written; with 5 "Prov" and a terminator
  // are written. Every byte past that keeps its '#'.
  for (std::int32_t length : {0, 1, 5}) {
    std::fill(std::begin(buffer), std::end(buffer), '#');
    HUB_FUNCTION(hub_, CPDAPI_SignData)(nullptr, nullptr, "x", 1, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                        buffer, length);
    // The text cut to length-1 characters, the room left beside the terminator.
    const std::string written = std::string("Provider not installed").substr(0, length > 0 ? length - 1 : 0);
    // For length 5 the expected bytes are "Prov" + '\0' + eleven '#', 16 bytes in all.
    const std::string expected = length == 0 ? std::string(16, '#')
                                             : written + '\0' + std::string(16 - written.size() - 1, '#');
    EXPECT_EQ(std::string(buffer, sizeof buffer), expected) << length;
  }
  // No buffer at all: nothing is written and nothing fails.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_EnCryptData)(nullptr, nullptr, "x", 1, nullptr, nullptr, nullptr, 0, nullptr,
                                                   nullptr, nullptr, 64),
            kCpdStatusFailed);
}

TEST_F(Operations, NullBlocksAndContextsAreNeverHandedToTheProvider) {
  // The probe reads the call counters of the bridge module that the dispatcher already loaded.
  FakeProbe probe(kBridge);
  std::snprintf(err_.text, sizeof err_.text, "stale");
  // A null block leaves the buffer at "stale", so the dispatcher neither reports an error nor
  // calls the provider.
  HUB_FUNCTION(hub_, CPDAPI_FreeMemory)(bridge_, nullptr, nullptr, 0, nullptr, nullptr, err_.text, err_.size());
  EXPECT_EQ(err_.str(), "stale");
  // Freeing a null context reports success 1 without reaching the provider.
  EXPECT_EQ(FreeContext(bridge_, nullptr), 1);
  // Null-argument calls are counted under their own names, so both the null counter and the plain
  // counter must stay at 0.
  EXPECT_EQ(probe.CallCount("CPAPI_FreeMemory(null)"), 0);
  EXPECT_EQ(probe.CallCount("CPAPI_FreeMemory"), 0);
  EXPECT_EQ(probe.CallCount("CPAPI_FreeCryptoContext(null)"), 0);
  EXPECT_EQ(probe.CallCount("CPAPI_FreeCryptoContext"), 0);
}

TEST_F(Operations, ContextsGetTheProvidersSettingsFileAndItsFailureText) {
  FakeProbe probe(kBridge);
  // Both a null and an empty settings path fall back to the provider's own file from the
  // dispatcher settings, bridge.ini.
  for (const char* given : {static_cast<const char*>(nullptr), ""}) {
    CpdCryptoContext context = NewContext(bridge_, kCheckContext, given);
    EXPECT_EQ(probe.LastSettingsFile(), dir_.File("bridge.ini"));
    EXPECT_EQ(FreeContext(bridge_, context), 1);
  }
  // A settings path that is given reaches the provider unchanged.
  CpdCryptoContext context = NewContext(bridge_, kCheckContext, "/given.ini");
  EXPECT_EQ(probe.LastSettingsFile(), "/given.ini");
  EXPECT_EQ(FreeContext(bridge_, context), 1);
  EXPECT_EQ(FreeContext(bridge_, context), 0);  // freed already: the provider says so
  EXPECT_EQ(err_.str(), "Unknown crypto context");
  // Usage 0 is refused with a null context and a text of its own.
  EXPECT_EQ(NewContext(bridge_, 0), nullptr);
  EXPECT_EQ(err_.str(), "Unknown context usage");
}

TEST_F(Operations, IdentityByNameAndNameById) {
  struct Case {
    decltype(&CPDAPI_GetProviderId) get;
    const char* what;
    std::int32_t expected;
  };
  // The three getters share one signature, so one table covers id, usage mode and version.
  for (const Case& c : {Case{HUB_FUNCTION(hub_, CPDAPI_GetProviderId), "id", 11},
                        Case{HUB_FUNCTION(hub_, CPDAPI_GetProviderUsageMode), "usage mode", 3},
                        Case{HUB_FUNCTION(hub_, CPDAPI_GetProviderVersion), "version", 1}}) {
    // The lower-case name finds the provider named SignalComMessageAndSSLPro, which reports id 11,
    // usage mode 3 and version 1.
    EXPECT_EQ(c.get("signalcommessageandsslpro", nullptr, 0, nullptr, nullptr, err_.text, err_.size()), c.expected)
        << c.what;
    EXPECT_EQ(c.get("Nope", nullptr, 0, nullptr, nullptr, err_.text, err_.size()), -1) << c.what;
    EXPECT_EQ(err_.str(), "Crypto provider \"Nope\" not initialized") << c.what;
    // A null name still fails with -1, but it empties the buffer instead of naming the provider.
    EXPECT_EQ(c.get(nullptr, nullptr, 0, nullptr, nullptr, err_.text, err_.size()), -1) << c.what;
    EXPECT_EQ(err_.str(), "") << c.what;
  }

  auto name = HUB_FUNCTION(hub_, CPDAPI_GetProviderName);
  // By id the lookup goes the other way: 31 gives the sign-only provider's name.
  EXPECT_STREQ(name(31, nullptr, 0, nullptr, nullptr, err_.text, err_.size()), "FakeSignOnly");
  // An unknown id gives a null name, and the text names the number.
  EXPECT_EQ(name(77, nullptr, 0, nullptr, nullptr, err_.text, err_.size()), nullptr);
  EXPECT_EQ(err_.str(), "Crypto provider 77 not initialized");
}

TEST_F(Operations, ProviderParametersByName) {
  LanguageInfo language{};
  std::int32_t size = 0;
  auto get = HUB_FUNCTION(hub_, CPDAPI_GetProviderParam);
  EXPECT_EQ(get("FakeSignOnly", kCpdParamLanguage, &language, &size, err_.text, err_.size()), 1);
  EXPECT_EQ(language.primaryLanguage, 9);
  // Unlike GetProviderId, an unknown name here gives a text that does not quote the name.
  EXPECT_EQ(get("Nope", kCpdParamLanguage, &language, &size, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), "Crypto provider not initialized");
  EXPECT_EQ(get("FakeMinimal", kCpdParamLanguage, &language, &size, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), NotSupported("FakeMinimal", "CPAPI_GetProviderParam"));

  // Setting the language by name succeeds on FakeMinimal, even though getting it fails there.
  // const_cast is needed only because the call takes a non-const pointer.
  const LanguageInfo russian{kLanguageInfoTag, 0x19, 1, 1};
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetProviderParam)("FakeMinimal", kCpdParamLanguage,
                                                        const_cast<LanguageInfo*>(&russian), nullptr, nullptr,
                                                        err_.text, err_.size()),
            1);
}

TEST_F(Operations, ProviderAnswersArePassedBack) {
  std::int32_t mode = -1;
  // The mode set on the provider is read back unchanged.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetCertificateVerifyMode)(bridge_, 3, err_.text, err_.size()), 1);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetCertificateVerifyMode)(bridge_, &mode, err_.text, err_.size()), 1);
  EXPECT_EQ(mode, 3);
  // Given 5, the fake provider answers 1005, 2005 and 3005, so each query reaches its own provider
  // function with its argument intact.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetErrorDescription)(bridge_, nullptr, 5), 1005);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetErrorInfo)(bridge_, nullptr, 5), 2005);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetErrorParam)(bridge_, nullptr, nullptr, 5), 3005);
  // The provider rejects a null key handler with 0 and its own text, and GetErrorCode then reports
  // 17 for that failure.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetKeyHandler)(bridge_, 1, nullptr, nullptr, 0, nullptr, nullptr, err_.text,
                                                     err_.size()),
            0);
  EXPECT_EQ(err_.str(), "Wrong key handler function address was set");
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetErrorCode)(bridge_), 17);

  unsigned char bytes[32] = {};
  // Fills 32 bytes through the provider and returns its 1.
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_Random)(bridge_, bytes, sizeof bytes, nullptr, 0, nullptr, nullptr, err_.text,
                                              err_.size()),
            1);
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_ReloadCertificates)(bridge_, nullptr, nullptr, nullptr, nullptr, err_.text,
                                                          err_.size()),
            1);
}

TEST_F(Operations, ConfiguringAProvider) {
  FakeProbe probe(kBridge);
  auto configure = HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProvider);
  // An arbitrary non-null value that is only compared, never used as a window.
  void* const window = reinterpret_cast<void*>(0x42);
  // The provider's result 7 is passed back. With no settings path, the provider gets bridge.ini
  // and the parent window as given.
  EXPECT_EQ(configure("SignalComMessageAndSSLPro", nullptr, window, nullptr, nullptr, nullptr, nullptr, err_.text,
                      err_.size()),
            7);
  EXPECT_EQ(probe.LastSettingsFile(), dir_.File("bridge.ini"));
  EXPECT_EQ(probe.LastParentWindow(), window);
  EXPECT_EQ(configure("SignalComMessageAndSSLPro", "/given.ini", window, nullptr, nullptr, nullptr, nullptr,
                      err_.text, err_.size()),
            7);
  EXPECT_EQ(probe.LastSettingsFile(), "/given.ini");

  // An unknown name reads "not installed" here, where the getters above say "not initialized".
  EXPECT_EQ(configure("Nope", nullptr, window, nullptr, nullptr, nullptr, nullptr, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), "Crypto provider \"Nope\" not installed");
  // FakeMinimal is registered but cannot be configured, and it gets its own text.
  EXPECT_EQ(configure("FakeMinimal", nullptr, window, nullptr, nullptr, nullptr, nullptr, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), "Crypto provider \"FakeMinimal\" can not be configured");
}

}  // namespace
}  // namespace hubtest
