// Each Message-PRO usage made from each source of its parameters: the
// settings file, a parameter record, and a callback followed by the record.
#include <filesystem>

#include "compat/profile.h"
#include "context_callbacks.h"
#include "context_fixture.h"
#include "openssl_envelopes.h"

namespace contexttest {
namespace {

// One usage and one source of its parameters; kind is passed to MakeContext as it stands.
struct MakingCase {
  const char* name;
  std::uint32_t usage;
  std::int32_t kind;
};

void PrintTo(const MakingCase& c, std::ostream* out) { *out << c.name; }

class ContextMaking : public ContextTest, public testing::WithParamInterface<MakingCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartProvider());
    own_ = Carrier({.name = "alice"});
  }

  // Signing and decryption open the carrier, so only they show a password prompt.
  static bool OpensCarrier(std::uint32_t usage) { return usage == kUsageSign || usage == kUsageDecrypt; }

  // What the usage needs, in the settings file or in a record.
  void Configure(std::uint32_t usage) {
    // Signing and decryption set the carrier and its certificate, encryption names the carrier's
    // certificate as recipient, and checking sets nothing.
    if (usage == kUsageSign) ConfigureSigning(own_);
    if (usage == kUsageDecrypt) ConfigureDecryption(own_);
    if (usage == kUsageEncrypt) ConfigureEncryption(own_.certificate);
  }
  // The same needs as record fields; checking gets an empty record.
  RecordFields Fields(std::uint32_t usage) const {
    if (OpensCarrier(usage)) return {.carrier = own_.carrier, .certificate = own_.certificate};
    if (usage == kUsageEncrypt) return {.certificate = own_.certificate};
    return {};
  }

  // An encryption context encrypts for the carrier's key; a decryption context opens what openssl encrypted for it.
  void ExpectItWorks(CpdCryptoContext context, std::uint32_t usage) {
    const std::string secret = "clearing totals";
    std::string output;
    if (usage == kUsageEncrypt) {
      ASSERT_EQ(Encrypt(context, secret, output), kCpdStatusDone) << err_.str();
      // The output cannot be decrypted here, so it is only checked to be non-empty and free of the
      // secret in clear.
      EXPECT_EQ(output.find(secret), std::string::npos);
      EXPECT_FALSE(output.empty());
    }
    if (usage == kUsageDecrypt) {
      // An envelope made by openssl for the carrier's certificate must open to the same secret.
      const std::string message = OpenSslEnvelopes(dir_.path()).Encrypt(secret, own_.certificate, kGostCipher);
      ASSERT_EQ(Decrypt(context, message, output), kCpdStatusDone) << err_.str();
      EXPECT_EQ(output, secret);
    }
  }

  CarrierKey own_;
};

TEST_P(ContextMaking, MakesAWorkingContextOfTheUsage) {
  const MakingCase& c = GetParam();
  // Settings are written only for the settings source, yet the record and the callback are passed
  // in every case, and the probe must stay uncalled unless the kind is kThroughCallback.
  if (c.kind == kFromSettings) Configure(c.usage);
  // Built with the plain tag, which ends before keyPassword.
  const ParamsRecord record(kContextParamsTag, Fields(c.usage));
  CallbackProbe probe;
  if (OpensCarrier(c.usage)) dialogs_.Queue({kTypeCarrierPassword});
  // Its address must come back as the header's userData.
  int userData = 0;

  CpdCryptoContext context = MakeContext({.usage = c.usage,
                                          .kind = c.kind,
                                          .record = record.get(),
                                          .callback = CallbackAddress(),
                                          .callbackArgument = &probe,
                                          .userData = &userData});
  ASSERT_NE(context, nullptr) << err_.str();
  EXPECT_EQ(err_.str(), "");

  const auto* made = static_cast<const MessageContext*>(context);
  EXPECT_EQ(made->header.tag, 18102004);
  EXPECT_EQ(made->header.usageMode, static_cast<std::int32_t>(c.usage));
  // With no settingsFile named, the header records the provider's own settings path.
  EXPECT_EQ(made->header.settingsPath, providerSettings_);
  EXPECT_EQ(made->header.providerId, 11);
  EXPECT_STREQ(made->header.providerName, "SignalComMessageAndSSLPro");
  EXPECT_EQ(made->header.userData, &userData);
  // Decryption is the one usage whose context holds no library context.
  EXPECT_EQ(made->libraryContext != nullptr, c.usage != kUsageDecrypt);

  // The callback runs once, and only for the callback source, with the provider handle MakeContext
  // used.
  EXPECT_EQ(probe.calls, c.kind == kThroughCallback ? 1 : 0);
  if (c.kind == kThroughCallback) {
    EXPECT_EQ(probe.provider, provider_);
  }
  EXPECT_EQ(PasswordPromptsShown(), OpensCarrier(c.usage) ? 1 : 0);
  // Every queued answer was consumed, so no expected prompt was missing.
  EXPECT_TRUE(dialogs_.Queued().empty());
  ExpectItWorks(context, c.usage);
}

INSTANTIATE_TEST_SUITE_P(
    UsagesAndSources, ContextMaking,
    testing::Values(MakingCase{"SigningFromSettings", kUsageSign, kFromSettings},
                    MakingCase{"SigningFromRecord", kUsageSign, kFromRecord},
                    MakingCase{"SigningThroughCallback", kUsageSign, kThroughCallback},
                    MakingCase{"CheckingFromSettings", kUsageCheck, kFromSettings},
                    MakingCase{"CheckingFromRecord", kUsageCheck, kFromRecord},
                    MakingCase{"CheckingThroughCallback", kUsageCheck, kThroughCallback},
                    MakingCase{"DecryptionFromSettings", kUsageDecrypt, kFromSettings},
                    MakingCase{"DecryptionFromRecord", kUsageDecrypt, kFromRecord},
                    MakingCase{"DecryptionThroughCallback", kUsageDecrypt, kThroughCallback},
                    MakingCase{"EncryptionFromSettings", kUsageEncrypt, kFromSettings},
                    MakingCase{"EncryptionFromRecord", kUsageEncrypt, kFromRecord},
                    MakingCase{"EncryptionThroughCallback", kUsageEncrypt, kThroughCallback}),
    [](const testing::TestParamInfo<MakingCase>& info) { return info.param.name; });

// A settings file the caller names takes the place of the provider's own,
// for what the context reads and for what it writes back.
TEST_F(ContextTest, UsesTheSettingsFileTheCallerNames) {
  // Started here, since this TEST_F uses ContextTest directly and nothing else calls StartProvider
  // for it.
  ASSERT_NO_FATAL_FAILURE(StartProvider());
  const CarrierKey own = Carrier({.name = "alice"});
  // Copied under a name the provider looks for in the carrier, so the making has a certificate to
  // write back.
  std::filesystem::copy_file(own.certificate, own.carrier + "/cert_main.pem");
  const std::string named = dir_.File("caller.ini");
  // Only pse_path is written, and only into the caller's file.
  ASSERT_TRUE(compat::WritePrivateProfileString(kSignSection, "pse_path", own.carrier, named));
  dialogs_.Queue({kTypeCarrierPassword});

  CpdCryptoContext context = MakeContext({.usage = kUsageSign, .settingsFile = named.c_str()});
  ASSERT_NE(context, nullptr) << err_.str();
  EXPECT_EQ(static_cast<const MessageContext*>(context)->header.settingsPath, named);
  EXPECT_TRUE(SamePath(compat::GetPrivateProfileString(kSignSection, "sign_cert_file_name", "", named),
                       own.carrier + "/cert_main.pem"));
  // The provider's own settings file stays untouched: nothing is read from it or written back to
  // it.
  EXPECT_EQ(Setting(kSignSection, "pse_path"), "");
  EXPECT_EQ(Setting(kSignSection, "sign_cert_file_name"), "");
}

// A key in a file of its own under a password of its own: a record with the
// key password has the certificate and key compared in memory, with no prompt
// for the key; a record without one leaves the key's password to the prompt.
struct KeyPasswordCase {
  // One record tag and the number of password prompts it should cause.
  const char* name;
  std::int32_t tag;
  int promptsShown;
};

void PrintTo(const KeyPasswordCase& c, std::ostream* out) { *out << c.name; }

class KeyPasswordInRecord : public ContextTest, public testing::WithParamInterface<KeyPasswordCase> {};

TEST_P(KeyPasswordInRecord, OpensTheKeyFileForDecryption) {
  const KeyPasswordCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartProvider());
  // The key lies in its own file under its own password, apart from the carrier.
  const CarrierKey own = Carrier({.name = "carol", .keyFile = "carol.key", .keyPassword = "key password"});
  // keyPassword is filled for every tag; for kContextParamsTag RecordLength cuts it off, so the
  // key password must come from a prompt.
  const ParamsRecord record(c.tag, {.carrier = own.carrier,
                                    .keyFile = own.keyFile,
                                    .certificate = own.certificate,
                                    .keyPassword = "key password"});
  // Answers for the carrier prompt and for a key-password prompt; with the password in the record
  // the second is left unused.
  dialogs_.Queue({kTypeCarrierPassword, "ok key password"});

  CpdCryptoContext context = MakeContext({.usage = kUsageDecrypt, .kind = kFromRecord, .record = record.get()});
  ASSERT_NE(context, nullptr) << err_.str();
  EXPECT_EQ(PasswordPromptsShown(), c.promptsShown) << dialogs_.TranscriptText();

  // openssl encrypts to the certificate, which only the separately stored key can open.
  const std::string message = OpenSslEnvelopes(dir_.path()).Encrypt("margin call", own.certificate, kGostCipher);
  std::string plain;
  ASSERT_EQ(Decrypt(context, message, plain), kCpdStatusDone) << err_.str();
  EXPECT_EQ(plain, "margin call");
}

// Without the password the carrier and key prompts make 2; the password and extended tags carry
// it, leaving 1.
INSTANTIATE_TEST_SUITE_P(Tags, KeyPasswordInRecord,
                         testing::Values(KeyPasswordCase{"WithoutPassword", kContextParamsTag, 2},
                                         KeyPasswordCase{"WithPassword", kContextParamsWithPasswordTag, 1},
                                         KeyPasswordCase{"Extended", kContextParamsExtendedTag, 1}),
                         [](const testing::TestParamInfo<KeyPasswordCase>& info) { return info.param.name; });

}  // namespace
}  // namespace contexttest
