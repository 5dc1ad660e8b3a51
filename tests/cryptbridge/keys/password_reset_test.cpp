// CPAPI_ResetKeyPassword: the old and the new password asked with the
// password-change wording, and a carrier that keeps its password and loses
// no backup when the change does not happen.
#include <gmock/gmock.h>

#include <filesystem>

#include "key_records.h"
#include "key_test.h"

namespace keytest {
namespace {

using testing::_;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

class PasswordResetTest : public KeyTest {
 protected:
  void MakeCarrier(const std::string& password) {
    const KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier_, password);
    ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  }

  const std::string carrier_ = dir_.File("carrier");
};

// The key generation remembered the password: only the new one is asked for.
TEST_F(PasswordResetTest, RememberedOldPasswordIsNotAskedAgain) {
  Start();
  MakeCarrier("old secret");
  dialogs_.Queue({"ok new secret"});
  ASSERT_EQ(ResetPassword(carrier_), 1) << err_.str();
  const std::vector<std::vector<std::string>> shown = dialogs_.Shown();
  ASSERT_THAT(shown, SizeIs(1));
  EXPECT_THAT(shown[0], ElementsAre(_, "SignalComMessagePro", kChangeWording, _, "password", "ok", _));
  EXPECT_TRUE(OpensWith(carrier_, "new secret"));
}

TEST_F(PasswordResetTest, WrongOldPasswordChangesNothingAndIsNotKept) {
  Start();
  MakeCarrier("old secret");
  Stop();
  Start();
  dialogs_.Queue({"ok wrong secret"});
  EXPECT_EQ(ResetPassword(carrier_), 0);
  EXPECT_EQ(err_.str(), "Error initializing the cryptographic module. Possibly wrong password was set");
  EXPECT_TRUE(TemporaryLeftovers().empty());
  // Asked again, not answered from what was typed before.
  dialogs_.Queue({"ok old secret", "ok new secret"});
  EXPECT_EQ(ResetPassword(carrier_), 1) << err_.str();
  EXPECT_THAT(ShownTexts(), SizeIs(3));
}

TEST_F(PasswordResetTest, CancelledNewPasswordKeepsTheOldOne) {
  Start();
  MakeCarrier("old secret");
  dialogs_.Queue({"cancel"});
  EXPECT_EQ(ResetPassword(carrier_), 0);
  EXPECT_EQ(err_.str(), "The process was interrupted");
  EXPECT_TRUE(TemporaryLeftovers().empty());
  EXPECT_TRUE(OpensWith(carrier_, "old secret"));
}

TEST_F(PasswordResetTest, FolderThatIsNoCarrierIsReported) {
  Start();
  std::filesystem::create_directory(carrier_);
  dialogs_.Queue({"ok secret"});
  EXPECT_EQ(ResetPassword(carrier_), 0);
  EXPECT_EQ(err_.str(), "Error reading the secret key of the key carrier");
  EXPECT_TRUE(TemporaryLeftovers().empty());
}

TEST_F(PasswordResetTest, BlankPathIsRefused) {
  Start();
  EXPECT_EQ(ResetPassword(""), 0);
  EXPECT_EQ(err_.str(), "Key carrier PSE path undefined");
  err_ = {};
  EXPECT_EQ(ResetPassword(nullptr), 0);
  EXPECT_EQ(err_.str(), "Key carrier PSE path undefined");
  EXPECT_THAT(ShownTexts(), IsEmpty());
}

}  // namespace
}  // namespace keytest
