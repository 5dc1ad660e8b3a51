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

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct LifeCycle {
  const char* name;
  const char* algorithm;
  testpki::KeyKind caKind;
  const char* printedKeyAlgorithm;  // as `openssl req -text` names it
};

void PrintTo(const LifeCycle& c, std::ostream* out) { *out << c.name; }

class KeyLifeCycleTest : public KeyTest, public testing::WithParamInterface<LifeCycle> {
 protected:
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
  EXPECT_THAT(ShownTexts(), IsEmpty());

  const testpki::CommandResult verified = VerifyRequest(requestFile_);
  ASSERT_EQ(verified.exit_code, 0) << verified.output;
  EXPECT_THAT(verified.output, HasSubstr("verify OK"));
  EXPECT_THAT(verified.output, HasSubstr(GetParam().printedKeyAlgorithm));
  EXPECT_EQ(PrintedSubject(verified.output), kPrintedRequester);

  const testpki::Credentials ca = testpki::MakeCa(dir_.path(), "ca", GetParam().caKind);
  const testpki::CommandResult issued = IssueCertificate(requestFile_, ca.certificate, ca.key, certificateFile_);
  ASSERT_EQ(issued.exit_code, 0) << issued.output;
  WriteSettings(SigningSettings(carrier_, certificateFile_));
  CpdCryptoContext signing = NewSigningContext();
  ASSERT_NE(signing, nullptr) << err_.str();
  EXPECT_EQ(FreeContext(signing), 1) << err_.str();

  Stop();
  Start();
  dialogs_.Queue({"ok first secret", "ok second secret"});
  ASSERT_EQ(ResetPassword(carrier_), 1) << err_.str();
  EXPECT_THAT(ShownTexts(), ElementsAre(kChangeWording, kChangeWording));
  EXPECT_TRUE(TemporaryLeftovers().empty());

  Stop();
  Start();
  dialogs_.Queue({"ok first secret"});
  EXPECT_EQ(NewSigningContext(), nullptr);
  EXPECT_THAT(err_.str(), HasSubstr("Possibly wrong password was set"));
  dialogs_.Queue({"ok second secret"});
  signing = NewSigningContext();
  ASSERT_NE(signing, nullptr) << err_.str();
  EXPECT_EQ(FreeContext(signing), 1) << err_.str();
}

INSTANTIATE_TEST_SUITE_P(Algorithms, KeyLifeCycleTest,
                         testing::Values(LifeCycle{"Gost2012_512", "GOST3410-2012-512-A-ParamSet",
                                                   testpki::KeyKind::kGost512,
                                                   "GOST R 34.10-2012 with 512 bit modulus"},
                                         LifeCycle{"Rsa2048", "RSA-2048", testpki::KeyKind::kRsa, "rsaEncryption"}),
                         [](const testing::TestParamInfo<LifeCycle>& info) { return info.param.name; });

}  // namespace
}  // namespace keytest
