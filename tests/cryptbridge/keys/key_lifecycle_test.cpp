// The whole life of a key: a new key carrier with its request, a certificate
// from a CA of the openssl command line, signatures with it through the
// dispatcher, and a new password that alone opens the carrier afterwards.
#include <gmock/gmock.h>

#include "key_records.h"
#include "key_test.h"
#include "pse_testing/test_pki.h"
#include "request_files.h"

namespace keytest {
namespace {

using testing::HasSubstr;

struct LifeCycle {
  const char* name;
  const char* algorithm;
  testpki::KeyKind caKind;
  const char* printedKeyAlgorithm;  // as `openssl req -text` names it
};

class KeyLifeCycleTest : public KeyTest, public testing::WithParamInterface<LifeCycle> {
 protected:
  std::string SignSettings(const std::string& certificate, const std::string& ca) const {
    return BaseSettings() + "\n[signal_com_message_pro_sign_settings]\npse_path=" + carrier_ +
           "\nsign_cert_file_name=" + certificate + "\nCA_cert_file_name=" + ca + "\n";
  }

  const std::string carrier_ = dir_.File("carrier");
  const std::string requestFile_ = dir_.File("user.req");
  const std::string certificateFile_ = dir_.File("user.cer");
};

TEST_P(KeyLifeCycleTest, RequestIsCertifiedKeySignsAndOnlyTheNewPasswordOpensTheCarrier) {
  Start();
  const CertRequestParams request = NamedRequest(kRequestWithNewKeys, requestFile_);
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, carrier_, "first secret");
  SetText(record.algorithm, GetParam().algorithm);
  AskForRequest(record, &request);
  ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  EXPECT_TRUE(dialogs_.Transcript().empty()) << dialogs_.TranscriptText();

  const testpki::CommandResult verified = VerifyRequest(requestFile_);
  ASSERT_EQ(verified.exit_code, 0) << verified.output;
  EXPECT_THAT(verified.output, HasSubstr("verify OK"));
  EXPECT_THAT(verified.output, HasSubstr(GetParam().printedKeyAlgorithm));
  EXPECT_EQ(PrintedSubject(verified.output), kPrintedRequester);

  const testpki::Credentials ca = testpki::MakeCa(dir_.path(), "ca", GetParam().caKind);
  const testpki::CommandResult issued = IssueCertificate(requestFile_, ca.certificate, ca.key, certificateFile_);
  ASSERT_EQ(issued.exit_code, 0) << issued.output;
  WriteProviderSettings(SignSettings(certificateFile_, ca.certificate));
  CpdCryptoContext signing = NewContext(provider(), hubtest::kSignContext, providerSettings_.c_str());
  ASSERT_NE(signing, nullptr) << err_.str();
  EXPECT_EQ(FreeContext(provider(), signing), 1) << err_.str();

  Stop();
  Start();
  dialogs_.Queue({"ok first secret", "ok second secret"});
  ASSERT_EQ(ResetPassword(carrier_), 1) << err_.str();
  const std::vector<testsupport::ShownDialog> shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 2u) << dialogs_.TranscriptText();
  for (const testsupport::ShownDialog& prompt : shown) {
    EXPECT_THAT(prompt.text, HasSubstr("Password changing procedure is in progress"));
  }
  EXPECT_TRUE(TemporaryLeftovers().empty());

  Stop();
  Start();
  dialogs_.Queue({"ok first secret"});
  EXPECT_EQ(NewContext(provider(), hubtest::kSignContext, providerSettings_.c_str()), nullptr);
  EXPECT_THAT(err_.str(), HasSubstr("Possibly wrong password was set"));
  dialogs_.Queue({"ok second secret"});
  signing = NewContext(provider(), hubtest::kSignContext, providerSettings_.c_str());
  ASSERT_NE(signing, nullptr) << err_.str();
  EXPECT_EQ(FreeContext(provider(), signing), 1) << err_.str();
}

INSTANTIATE_TEST_SUITE_P(Algorithms, KeyLifeCycleTest,
                         testing::Values(LifeCycle{"Gost2012_512", "GOST3410-2012-512-A-ParamSet",
                                                   testpki::KeyKind::kGost512,
                                                   "GOST R 34.10-2012 with 512 bit modulus"},
                                         LifeCycle{"Rsa2048", "RSA-2048", testpki::KeyKind::kRsa, "rsaEncryption"}),
                         [](const testing::TestParamInfo<LifeCycle>& info) { return info.param.name; });

}  // namespace
}  // namespace keytest
