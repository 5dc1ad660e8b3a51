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
  // Written into the key record's algorithm field.
  const char* algorithm;
  // Key kind of the CA that certifies the request.
  testpki::KeyKind caKind;
  const char* printedKeyAlgorithm;  // as `openssl req -text` names it
};

// Shows a case by its name in gtest output.
void PrintTo(const LifeCycle& c, std::ostream* out) { *out << c.name; }

class KeyLifeCycleTest : public KeyTest, public testing::WithParamInterface<LifeCycle> {
 protected:
  // Signs the data through the dispatcher and has `openssl cms -verify` check the signature.
  void ExpectSignatureVerifies(CpdCryptoContext context, const std::string& data, const testpki::Credentials& ca) {
    void* signedData = nullptr;
    std::int32_t length = 0;
    // Cleared so err_ holds only the signing call's message.
    err_ = {};
    ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_SignData)(provider_, context, data.data(),
                                                  static_cast<std::uint32_t>(data.size()), &signedData, &length,
                                                  nullptr, 0, nullptr, nullptr, err_.text, err_.size()),
              1)
        << err_.str();
    // The data comes first, its signature after it.
    const std::string bytes(static_cast<const char*>(signedData), static_cast<std::size_t>(length));
    // Freed before the ASSERTs below, which would otherwise return early and leave the memory
    // unfreed.
    FreeMemory(signedData);
    // The signature must add bytes after the data.
    ASSERT_GT(bytes.size(), data.size());
    EXPECT_EQ(bytes.substr(0, data.size()), data);
    const std::string dataFile = dir_.File("data.txt");
    const std::string signatureFile = dir_.File("data.sig");
    testsupport::WriteBytes(dataFile, data);
    // Only the bytes after the data go to the signature file, which openssl checks against the
    // data file, the CA and the user's certificate.
    testsupport::WriteBytes(signatureFile, bytes.substr(data.size()));
    const testpki::CommandResult verified = VerifySignature(signatureFile, dataFile, ca.certificate, certificateFile_);
    EXPECT_EQ(verified.exit_code, 0) << verified.output;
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
  // The password is in the record, so nothing is asked.
  EXPECT_THAT(ShownTexts(), IsEmpty());

  // openssl checks the request's own signature and prints its key algorithm and subject.
  const testpki::CommandResult verified = VerifyRequest(requestFile_);
  ASSERT_EQ(verified.exit_code, 0) << verified.output;
  EXPECT_THAT(verified.output, HasSubstr("verify OK"));
  EXPECT_THAT(verified.output, HasSubstr(GetParam().printedKeyAlgorithm));
  // The subject comes out in UTF-8, including the organization that the record holds in
  // Windows-1251.
  EXPECT_EQ(PrintedSubject(verified.output), kPrintedRequester);

  const testpki::Credentials ca = testpki::MakeCa(dir_.path(), "ca", GetParam().caKind);
  const testpki::CommandResult issued = IssueCertificate(requestFile_, ca.certificate, ca.key, certificateFile_);
  ASSERT_EQ(issued.exit_code, 0) << issued.output;
  // No key file here, so the settings name only the carrier and the certificate.
  WriteSettings(SigningSettings(carrier_, certificateFile_));
  CpdCryptoContext signing = NewSigningContext();
  ASSERT_NE(signing, nullptr) << err_.str();
  ExpectSignatureVerifies(signing, "order 1: buy 10 lots", ca);
  EXPECT_EQ(FreeContext(signing), 1) << err_.str();

  Stop();
  Start();
  // The old password, then the new one, in the order the change asks for them.
  dialogs_.Queue({"ok first secret", "ok second secret"});
  ASSERT_EQ(ResetPassword(carrier_), 1) << err_.str();
  EXPECT_THAT(ShownTexts(), ElementsAre(kChangeWording, kChangeWording));
  EXPECT_TRUE(TemporaryLeftovers().empty());

  Stop();
  Start();
  // The old password no longer opens the carrier.
  dialogs_.Queue({"ok first secret"});
  EXPECT_EQ(NewSigningContext(), nullptr);
  EXPECT_THAT(err_.str(), HasSubstr("Possibly wrong password was set"));
  // The new password does, and the key still signs.
  dialogs_.Queue({"ok second secret"});
  signing = NewSigningContext();
  ASSERT_NE(signing, nullptr) << err_.str();
  ExpectSignatureVerifies(signing, "order 2: sell 10 lots", ca);
  EXPECT_EQ(FreeContext(signing), 1) << err_.str();
}

// One GOST 2012 key certified by a 512-bit GOST CA, and one RSA-2048 key certified by an RSA CA.
INSTANTIATE_TEST_SUITE_P(Algorithms, KeyLifeCycleTest,
                         testing::Values(LifeCycle{"Gost2012_512", "GOST3410-2012-512-A-ParamSet",
                                                   testpki::KeyKind::kGost512,
                                                   "GOST R 34.10-2012 with 512 bit modulus"},
                                         LifeCycle{"Rsa2048", "RSA-2048", testpki::KeyKind::kRsa, "rsaEncryption"}),
                         [](const testing::TestParamInfo<LifeCycle>& info) { return info.param.name; });

}  // namespace
}  // namespace keytest
