// A client that knows only the dispatcher interface: it loads "CipherHub.dll",
// initializes it from a settings file and works through a provider.
#include <memory>
#include <string>

#include "dispatcher_fixture.h"

namespace hubtest {
namespace {

// Path of the fake provider registered as the section "Bridge". FakeProbe opens the module by the
// same path to read what the provider recorded.
const std::string kBridge = FakeModule("fake_provider.dll");

class ClientWorkflow : public DispatcherTest {
 protected:
  void SetUp() override {
    // Initializes in Russian and gives the provider its own settings file, bridge.ini. The
    // language and settings-file test below expects both of these values back from the provider.
    ASSERT_EQ(Initialize(SettingsText({{"Bridge", kBridge, dir_.File("bridge.ini")}}), kRussian), 1) << err_.str();
    provider_ = InitProvider(11);
    ASSERT_NE(provider_, nullptr) << err_.str();
  }

  std::string Sign(CpdCryptoContext context, const std::string& data) {
    // Sign supplies the output block itself, 64 bytes larger than the data. The fake's output for
    // 7 bytes of data is 15 bytes, which fits.
    const std::int32_t capacity = static_cast<std::int32_t>(data.size()) + 64;
    void* block = HUB_FUNCTION(hub_, CPDAPI_AllocMemory)(provider_, capacity, nullptr, 0, nullptr, nullptr,
                                                         err_.text, err_.size());
    // length goes in as the capacity of the block and is read back afterwards as the size of the
    // signed data to copy.
    std::int32_t length = capacity;
    EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_SignData)(provider_, context, data.data(), static_cast<std::uint32_t>(data.size()),
                                                  &block, &length, nullptr, 0, nullptr, nullptr, err_.text, err_.size()),
              1)
        << err_.str();
    std::string signedData(static_cast<const char*>(block), static_cast<std::size_t>(length));
    // The copy is made before the block is handed back, and it is freed through the same provider
    // that allocated it.
    FreeMemory(provider_, block);
    return signedData;
  }

  std::int32_t Check(CpdCryptoContext context, const std::string& signedData, SignerInfo& signer) {
    // Every check starts from a fresh, tagged SignerInfo, so names left over from an earlier call
    // can never remain in it.
    signer = SignerInfo{kSignerInfoTag, {}, {}, {}};
    return HUB_FUNCTION(hub_, CPDAPI_CheckData)(provider_, context, signedData.data(),
                                                static_cast<std::uint32_t>(signedData.size()), nullptr, nullptr,
                                                &signer, sizeof signer, nullptr, nullptr, err_.text, err_.size());
  }

  // Encrypts or decrypts into a block the provider allocates.
  std::string Cipher(decltype(&CPDAPI_EnCryptData) operation, CpdCryptoContext context, const std::string& data) {
    // Unlike Sign, the block starts null with length 0 and is allocated by the provider. Success
    // here is kCpdStatusDone, not 1.
    void* block = nullptr;
    std::int32_t length = 0;
    EXPECT_EQ(operation(provider_, context, data.data(), static_cast<std::uint32_t>(data.size()), &block, &length,
                        nullptr, 0, nullptr, nullptr, err_.text, err_.size()),
              kCpdStatusDone)
        << err_.str();
    std::string result(static_cast<const char*>(block), static_cast<std::size_t>(length));
    FreeMemory(provider_, block);
    return result;
  }

  // One handshake step: the status, with the reply (if any) in reply.
  std::int32_t HandShake(CpdCryptoContext context, const std::string& incoming, std::string& reply) {
    void* block = nullptr;
    std::int32_t length = 0;
    const std::int32_t status = HUB_FUNCTION(hub_, CPDAPI_HandShake)(
        provider_, context, nullptr, incoming.data(), static_cast<std::int32_t>(incoming.size()), &block, &length,
        nullptr, 0, nullptr, nullptr, err_.text, err_.size());
    // A step that has nothing to send may leave the block null, and then the reply is empty.
    // FreeMemory is still called with whatever block came back.
    reply = block != nullptr ? std::string(static_cast<const char*>(block), static_cast<std::size_t>(length)) : "";
    FreeMemory(provider_, block);
    return status;
  }

  // Set in SetUp; every helper works through this one provider.
  CpdProviderHandle provider_ = nullptr;
};

TEST_F(ClientWorkflow, SignsAndChecksWithTheSignersNames) {
  CpdCryptoContext signing = NewContext(provider_, kSignContext);
  CpdCryptoContext checking = NewContext(provider_, kCheckContext);
  ASSERT_NE(signing, nullptr);
  ASSERT_NE(checking, nullptr);

  // The length constructor keeps the trailing NUL byte, so the data must pass by its size and not
  // as a C string. The signed output starts with those 7 bytes and is 15 bytes long in all.
  const std::string signedData = Sign(signing, std::string("report\0", 7));
  EXPECT_EQ(signedData.substr(0, 7), std::string("report\0", 7));
  EXPECT_EQ(signedData.size(), 15u);

  SignerInfo signer;
  EXPECT_EQ(Check(checking, signedData, signer), 1) << err_.str();
  EXPECT_STREQ(signer.issuer, "CN=Fake CA");
  EXPECT_STREQ(signer.subject, "CN=Fake Signer");
  EXPECT_STREQ(signer.serial, "0B");

  // The provider's own failure text comes back unchanged.
  std::string tampered = signedData;
  // Changing one byte of the data part makes the check return 0, and err_ holds the provider's
  // text exactly as the provider gave it.
  tampered[0] = 'R';
  EXPECT_EQ(Check(checking, tampered, signer), 0);
  EXPECT_EQ(err_.str(), "Signature is invalid");

  // Each context is freed through the provider that created it, and 1 means the free succeeded.
  EXPECT_EQ(FreeContext(provider_, signing), 1);
  EXPECT_EQ(FreeContext(provider_, checking), 1);
}

TEST_F(ClientWorkflow, EncryptsAndDecrypts) {
  CpdCryptoContext context = NewContext(provider_, kSignContext);
  const std::string plain = "a message for the peer";
  // The same context is used in both directions, and decrypting the ciphertext must give back the
  // original text.
  const std::string encrypted = Cipher(HUB_FUNCTION(hub_, CPDAPI_EnCryptData), context, plain);
  EXPECT_NE(encrypted, plain);
  EXPECT_EQ(Cipher(HUB_FUNCTION(hub_, CPDAPI_DeCryptData), context, encrypted), plain);
  EXPECT_EQ(FreeContext(provider_, context), 1);
}

TEST_F(ClientWorkflow, RunsAHandshakeBetweenTwoContexts) {
  CpdCryptoContext client = NewContext(provider_, kClientContext);
  CpdCryptoContext server = NewContext(provider_, kServerContext);
  std::string toServer, toClient, none;

  // The server, called first with no input, asks for input. Then HELLO, WELCOME and FINISHED pass
  // between the two contexts, after which both report done.
  EXPECT_EQ(HandShake(server, "", none), kCpdStatusNeedInput);
  EXPECT_EQ(HandShake(client, "", toServer), kCpdStatusReplyReady);
  EXPECT_EQ(toServer, "HELLO");
  EXPECT_EQ(HandShake(server, toServer, toClient), kCpdStatusReplyReady);
  EXPECT_EQ(toClient, "WELCOME");
  EXPECT_EQ(HandShake(client, toClient, toServer), kCpdStatusReplyReady);
  EXPECT_EQ(toServer, "FINISHED");
  EXPECT_EQ(HandShake(server, toServer, none), kCpdStatusDone);
  EXPECT_EQ(HandShake(client, "", none), kCpdStatusDone);
  // The results of these frees are not checked here.
  FreeContext(provider_, client);
  FreeContext(provider_, server);
}

TEST_F(ClientWorkflow, GivesTheProviderItsOwnSettingsFileAndTheClientsLanguage) {
  FakeProbe probe(kBridge);
  // The provider receives the path from its IniFile line in the dispatcher settings.
  EXPECT_EQ(probe.LastSettingsFile(), dir_.File("bridge.ini"));

  LanguageInfo language{};
  std::int32_t size = 0;
  // size is an output: the dispatcher sets it to the number of bytes written, here sizeof
  // LanguageInfo.
  ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_GetProviderParamByHandle)(provider_, kCpdParamLanguage, &language, &size,
                                                                err_.text, err_.size()),
            1);
  EXPECT_EQ(size, static_cast<std::int32_t>(sizeof language));
  EXPECT_EQ(language.tag, kLanguageInfoTag);
  // 0x19, 1, 1 are the kRussian values that SetUp initialized with, so the provider reports the
  // client's language.
  EXPECT_EQ(language.primaryLanguage, 0x19);
  EXPECT_EQ(language.subLanguage, 1);
  EXPECT_EQ(language.resourceSubLanguage, 1);
}

TEST(DispatcherLibrary, UnloadingItUninitializesAndUnloadsEveryProvider) {
  // No fixture is used here, because the dispatcher must be unloaded at the end of the inner block
  // while the test is still running.
  testsupport::TempDir dir;
  const std::string settings = dir.File("tavocrypto.ini");
  // A second provider that is registered but never initialized.
  const std::string signOnly = FakeModule("fake_sign_only.dll");
  testsupport::WriteBytes(settings, SettingsText({{"Bridge", kBridge, ""}, {"SignOnly", signOnly, ""}}));
  std::unique_ptr<FakeProbe> probe;
  {
    HubLibrary hub;
    ASSERT_EQ(HUB_FUNCTION(hub, CPDAPI_InitializeLib)(9, 1, 1, nullptr, 2, nullptr, nullptr, settings.c_str(),
                                                      nullptr, 0, nullptr, nullptr, nullptr, 0),
              1);
    // Only provider 11 is initialized, yet the sign-only module is already loaded by the time the
    // check below runs.
    ASSERT_NE(HUB_FUNCTION(hub, CPDAPI_InitCryptoProviderById)(11, 9, 1, 1, nullptr, 2, nullptr, nullptr, nullptr,
                                                               nullptr, 0, nullptr, nullptr, nullptr, 0),
              nullptr);
    // The probe is created while the fake is loaded, because it opens with RTLD_NOLOAD. Its own
    // handle keeps the module mapped after the dispatcher unloads, so the call count stays
    // readable.
    probe = std::make_unique<FakeProbe>(kBridge);
    EXPECT_TRUE(IsModuleLoaded(signOnly));
  }
  // Leaving the block destroyed HubLibrary, which closed the dispatcher module.
  EXPECT_FALSE(IsModuleLoaded(CIPHERHUB_MODULE));
  EXPECT_EQ(probe->CallCount("CPAPI_UninitializeLib"), 1);
  // Never initialized: unloaded without being uninitialized.
  EXPECT_FALSE(IsModuleLoaded(signOnly));
}

}  // namespace
}  // namespace hubtest
