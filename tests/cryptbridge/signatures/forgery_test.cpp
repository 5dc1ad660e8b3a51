// Forged and broken signatures, each checked by CPAPI_CheckData and by
// `openssl cms -verify` on the same bytes, with the same trust: the verdicts
// agree unless the case says why they cannot.
#include <gmock/gmock.h>

#include "signature_fixture.h"

namespace signature_test {
namespace {

namespace fs = std::filesystem;

// The bytes a forger hands over, as the export program stores them.
using Forge = std::string (*)(const SignaturePki& pki, const fs::path& scratch);

std::string SignedBy(const Credentials& signer, const fs::path& scratch) {
  return TextWithSignature(kText, OpenSslSign({signer}, TerminatedText(), {}, scratch));
}

std::string Genuine(const SignaturePki& pki, const fs::path& scratch) { return SignedBy(pki.gost, scratch); }

std::string ContentChanged(const SignaturePki& pki, const fs::path& scratch) {
  std::string input = SignedBy(pki.gost, scratch);
  input[12] ^= 0x01;
  return input;
}

// The last bytes of a SignedData without unsigned attributes are the signature value.
std::string SignatureChanged(const SignaturePki& pki, const fs::path& scratch) {
  std::string input = SignedBy(pki.gost, scratch);
  input.back() ^= 0x01;
  return input;
}

std::string AnotherKeyUnderTheSameName(const SignaturePki& pki, const fs::path& scratch) {
  return SignedBy(pki.impostor, scratch);
}

std::string AnotherCa(const SignaturePki& pki, const fs::path& scratch) { return SignedBy(pki.foreign, scratch); }
std::string Expired(const SignaturePki& pki, const fs::path& scratch) { return SignedBy(pki.expired, scratch); }
std::string Revoked(const SignaturePki& pki, const fs::path& scratch) { return SignedBy(pki.revoked, scratch); }

std::string SignedWithoutTheZero(const SignaturePki& pki, const fs::path& scratch) {
  return TextWithSignature(kText, OpenSslSign({pki.gost}, kText, {}, scratch));
}

std::string Truncated(const SignaturePki& pki, const fs::path& scratch) {
  const std::string signature = OpenSslSign({pki.gost}, TerminatedText(), {}, scratch);
  return TextWithSignature(kText, signature.substr(0, signature.size() - 40));
}

std::string OnlyTheSecondOfTwoVerifies(const SignaturePki& pki, const fs::path& scratch) {
  return TextWithSignature(kText, OpenSslSign({pki.gost, pki.foreign}, TerminatedText(), {}, scratch));
}

struct ForgeryCase {
  const char* name;
  Forge forge;
  std::int32_t checkResult;
  const char* checkError;  // what CPAPI_CheckData says, in part
  bool openSslVerifies;
  const char* whyTheyDiffer;  // null when the verdicts must agree
};

class Forgeries : public SignatureTest, public testing::WithParamInterface<ForgeryCase> {};

TEST_P(Forgeries, CheckDataAndOpenSslAgree) {
  const ForgeryCase& c = GetParam();
  const std::string input = c.forge(Pki(), temp_.path());

  const CheckOutcome checked = Check(input);
  EXPECT_EQ(checked.result, c.checkResult) << checked.error;
  EXPECT_THAT(checked.error, testing::HasSubstr(c.checkError));

  // The same bytes as the export program splits them: the text with its zero, then the signature.
  const std::size_t split = input.find('\0') + 1;
  const testpki::CommandResult verified =
      OpenSslVerify(Pki(), input.substr(split), input.substr(0, split), Encoding::kDer, temp_.path());
  EXPECT_EQ(verified.exit_code == 0, c.openSslVerifies) << verified.output;
  if (c.whyTheyDiffer == nullptr) {
    EXPECT_EQ(checked.result == 1, verified.exit_code == 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Forgeries,
    testing::Values(
        ForgeryCase{"Genuine", Genuine, 1, "", true, nullptr},
        ForgeryCase{"ContentChangedByOneByte", ContentChanged, 0, "The signature is not verified", false, nullptr},
        ForgeryCase{"SignatureChangedByOneByte", SignatureChanged, 0, "The signature is not verified", false, nullptr},
        ForgeryCase{"AnotherKeyUnderTheSameName", AnotherKeyUnderTheSameName, 0, "Bad signature in the certificate",
                    false, nullptr},
        ForgeryCase{"CertificateOfAnotherCa", AnotherCa, 0, "Unable to get the authority certificate", false, nullptr},
        ForgeryCase{"ExpiredCertificate", Expired, 0, "The certificate has expired", false, nullptr},
        ForgeryCase{"RevokedCertificate", Revoked, 0, "The certificate is revoked", false, nullptr},
        ForgeryCase{"SignedWithoutTheTerminatingZero", SignedWithoutTheZero, 0, "The signature is not verified",
                    false, nullptr},
        ForgeryCase{"TruncatedSignature", Truncated, 0, "Wrong format for input data", false, nullptr},
        ForgeryCase{"OnlyTheSecondOfTwoSignersVerifies", OnlyTheSecondOfTwoVerifies, 1, "", false,
                    "CPAPI_CheckData accepts a message when one signature of the expected signer verifies (with no "
                    "signer named, any one); openssl cms -verify wants every signature to verify"}),
    [](const testing::TestParamInfo<ForgeryCase>& info) { return info.param.name; });

// Named, the signer whose signature fails is not saved by the other one.
TEST_F(SignatureTest, NamedSignerOfTheFailingSignatureIsNotSavedByTheOther) {
  const std::string input = OnlyTheSecondOfTwoVerifies(Pki(), temp_.path());
  const CertificateNames foreign = NamesOf(Pki().foreign);
  const CheckOutcome checked = Check(input, SignerRecord(foreign.issuer, foreign.subject));
  EXPECT_EQ(checked.result, 0);
  EXPECT_THAT(checked.error, testing::StartsWith("Digital signature verification error"));
  const CertificateNames gost = NamesOf(Pki().gost);
  EXPECT_EQ(Check(input, SignerRecord(gost.issuer, gost.subject)).result, 1);
}

}  // namespace
}  // namespace signature_test
