// Passwords of key carriers and key files: asked once and remembered while
// contexts are made, asked again after a making failed, and not asked at all
// when the settings file holds them.
#include "context_fixture.h"

namespace contexttest {
namespace {

constexpr char kWrongPassword[] = "ok not the password";

class Passwords : public ContextTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProvider()); }
};

TEST_F(Passwords, OfACarrierAreAskedAgainAfterAWrongOne) {
  const CarrierKey own = Carrier({.name = "alice"});
  ConfigureSigning(own);
  dialogs_.Queue({kWrongPassword, kTypeCarrierPassword});
  EXPECT_EQ(MakeContext({.usage = kUsageSign}), nullptr);
  EXPECT_EQ(err_.str(), "Error initializing the cryptographic module. Possibly wrong password was set");
  EXPECT_EQ(PasswordPromptsShown(), 1);

  EXPECT_NE(MakeContext({.usage = kUsageSign}), nullptr) << err_.str();
  EXPECT_EQ(PasswordPromptsShown(), 2);
  // Remembered once a making succeeded.
  EXPECT_NE(MakeContext({.usage = kUsageSign}), nullptr) << err_.str();
  EXPECT_EQ(PasswordPromptsShown(), 2) << dialogs_.TranscriptText();
}

// The wrong key password does not open the key, so the key check fails after
// the carrier was opened; the next making asks for the key password again
// instead of trying the wrong one it was given.
TEST_F(Passwords, OfAKeyFileAreAskedAgainAfterAFailedKeyCheck) {
  const CarrierKey own = Carrier({.name = "carol", .keyFile = "carol.key", .keyPassword = "key password"});
  const ParamsRecord record(kContextParamsTag,
                            {.carrier = own.carrier, .keyFile = own.keyFile, .certificate = own.certificate});
  dialogs_.Queue({kTypeCarrierPassword, kWrongPassword});
  EXPECT_EQ(MakeContext({.usage = kUsageDecrypt, .kind = kFromRecord, .record = record.get()}), nullptr);
  EXPECT_EQ(err_.str(), "Certificate from file \"" + own.certificate +
                            "\" not correspond to secret key from file \"" + own.keyFile + "\"");
  EXPECT_EQ(PasswordPromptsShown(), 2);

  dialogs_.Queue({"ok key password"});
  EXPECT_NE(MakeContext({.usage = kUsageDecrypt, .kind = kFromRecord, .record = record.get()}), nullptr)
      << err_.str() << dialogs_.TranscriptText();
  EXPECT_EQ(PasswordPromptsShown(), 3) << dialogs_.TranscriptText();
}

TEST_F(Passwords, FromTheSettingsFileAreNotAsked) {
  const CarrierKey own = Carrier({.name = "alice"});
  ConfigureSigning(own);
  ConfigureDecryption(own);
  SetSetting(kSignSection, "pse_get_password_mode", "1");
  SetSetting(kSignSection, "pse_password", kCarrierPassword);
  EXPECT_NE(MakeContext({.usage = kUsageSign}), nullptr) << err_.str();
  EXPECT_NE(MakeContext({.usage = kUsageDecrypt}), nullptr) << err_.str();
  EXPECT_EQ(PasswordPromptsShown(), 0);
}

TEST_F(Passwords, ACancelledPromptMakesNoContext) {
  ConfigureSigning(Carrier({.name = "alice"}));
  EXPECT_EQ(MakeContext({.usage = kUsageSign}), nullptr);
  EXPECT_EQ(err_.str(), "The process was interrupted");
  EXPECT_EQ(PasswordPromptsShown(), 1);
}

}  // namespace
}  // namespace contexttest
