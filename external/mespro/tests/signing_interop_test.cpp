// Signatures made here verify with `openssl cms -verify`, and signatures made by
// `openssl cms -sign` verify here with the signer named.
#include <gtest/gtest.h>

#include "mespro_fixture.h"

namespace mespro_test {
namespace {

// Checks the library's signing and checking calls against the openssl command line in both
// directions, as two gtest value-parameterised suites whose case name becomes the test name. In
// the first, each case picks the key algorithm, CA kind, output format, detached or attached form,
// and whether the certificate goes into the message. The test signs through a sign context, writes
// the signature and content to files, and builds the openssl arguments that case needs. In the
// second, openssl signs with a credential the CA issued, and the library must verify it against
// the loaded CA and CRL. It must then report the signer's names and serial, both from the sign
// context and from a PKCS#7 context recognised from the raw bytes.
struct SigningCase {
  const char* name;
  const char* algorithm;
  testpki::KeyKind ca_kind;
  bool engine;  // GOST needs the engine on the command line; RSA verifies without it
  bool detached;
  // When false, the message has no signer certificate, so openssl is given it through -certfile.
  bool insert_certificate;
  // MP_FORMAT_PEM selects -inform PEM for openssl; any other value selects DER.
  int format;
};

class SignedHereVerifiedByOpenSsl : public MessageProTest, public testing::WithParamInterface<SigningCase> {};

TEST_P(SignedHereVerifiedByOpenSsl, WithTheSignersCertificate) {
  const SigningCase& c = GetParam();
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", c.ca_kind);
  CarrierKey signer = MakeCarrierKey("signer", c.algorithm, ca, 4097);
  const std::string content = "Transaction 42: buy 10 at 101.5\n";
  // Format and certificate insertion are set through calls that take no context, before the sign
  // context is made.
  ASSERT_EQ(SetOutputFormat(c.format), 0);
  ASSERT_EQ(InsertCertificateToSign(c.insert_certificate ? 1 : 0), 0);
  void* context = GetSignCTX(nullptr);
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(AddSigner(context, 0, signer.certificate.c_str(), nullptr), 0);
  void* signature = nullptr;
  int length = 0;
  // The last argument is 1 for a detached signature, which leaves the content out of the message.
  ASSERT_EQ(SignBufferEx(context, content.data(), static_cast<int>(content.size()), &signature, &length, c.detached ? 1 : 0), 0);
  FreeSignCTX(context);
  testsupport::WriteBytes(File("message.p7s"), TakeBlock(signature, length));
  testsupport::WriteBytes(File("content.txt"), content);

  // -binary keeps the content bytes unconverted, since out.txt is compared byte for byte with
  // content, trailing newline included.
  std::vector<std::string> verify = {"cms", "-verify", "-binary", "-inform", c.format == MP_FORMAT_PEM ? "PEM" : "DER",
                                     "-in", File("message.p7s"), "-CAfile", ca.certificate, "-out", File("out.txt")};
  // A detached message has no content, so openssl must be given the content file to check the
  // signature against.
  if (c.detached) verify.insert(verify.end(), {"-content", File("content.txt")});
  if (!c.insert_certificate) verify.insert(verify.end(), {"-certfile", signer.certificate});
  testpki::CommandResult result = testpki::RunOpenSsl(c.engine ? WithEngine(verify) : verify);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  EXPECT_EQ(testsupport::ReadBytes(File("out.txt")), content);
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, SignedHereVerifiedByOpenSsl,
    testing::Values(
        SigningCase{"Gost512Detached", "GOST3410-2012-512-A-ParamSet", testpki::KeyKind::kGost512, true, true, false, MP_FORMAT_ASN1},
        SigningCase{"Gost512AttachedPem", "GOST3410-2012-512-A-ParamSet", testpki::KeyKind::kGost512, true, false, true, MP_FORMAT_PEM},
        SigningCase{"Gost256Detached", "GOST3410-2012-256-A-ParamSet", testpki::KeyKind::kGost256, true, true, true, MP_FORMAT_ASN1},
        SigningCase{"RsaDetached", "RSA-2048", testpki::KeyKind::kRsa, false, true, false, MP_FORMAT_ASN1},
        SigningCase{"EcdsaAttached", "ECDSA-P256", testpki::KeyKind::kEcdsa, false, false, true, MP_FORMAT_ASN1}),
    [](const testing::TestParamInfo<SigningCase>& info) { return info.param.name; });

struct OpenSslSigner {
  const char* name;
  testpki::KeyKind kind;
  bool engine;
};

class SignedByOpenSslVerifiedHere : public MessageProTest, public testing::WithParamInterface<OpenSslSigner> {};

TEST_P(SignedByOpenSslVerifiedHere, NamesTheSigner) {
  const OpenSslSigner& c = GetParam();
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", c.kind);
  // The serial 0x1F2E3D comes back at the end of the test, where openssl prints it as
  // serial=1F2E3D.
  testpki::Credentials signer = testpki::Issue(ca, temp_.path(), "Signer", c.kind, 0x1F2E3D);
  const std::string content = "report body";
  testsupport::WriteBytes(File("content.txt"), content);
  // Without -nocerts openssl embeds the signer certificate, so no AddCertificate call is needed
  // here; openssl cms -sign makes a detached signature unless told otherwise.
  std::vector<std::string> sign = {"cms", "-sign", "-binary", "-in", File("content.txt"), "-signer", signer.certificate,
                                   "-inkey", signer.key, "-outform", "DER", "-out", File("message.p7s")};
  testpki::CommandResult signed_by_openssl = testpki::RunOpenSsl(c.engine ? WithEngine(sign) : sign);
  ASSERT_EQ(signed_by_openssl.exit_code, 0) << signed_by_openssl.output;

  ASSERT_EQ(AddCA(ca.certificate.c_str()), 0);
  // A current CRL revoking nothing gives the revocation check a list to consult for this CA.
  ASSERT_EQ(AddCRL(testpki::IssueCrl(ca, temp_.path(), {}).c_str()), 0);
  void* context = GetSignCTX(nullptr);
  std::string message = testsupport::ReadBytes(File("message.p7s"));
  // The signature is detached, so the content is passed as the last two arguments.
  EXPECT_EQ(CheckBufferSignEx(context, message.data(), static_cast<int>(message.size()), nullptr, nullptr, 0,
                              content.data(), static_cast<int>(content.size())),
            0);
  ASSERT_EQ(GetSignatureCount(context), 1);
  EXPECT_EQ(GetSignatureStatus(context, 0), 0);
  EXPECT_EQ(Take(GetSignatureIssuer(context, 0)), "C=RU, O=Test Organization, CN=ca");
  EXPECT_EQ(Take(GetSignatureSubject(context, 0)), "C=RU, O=Test Organization, CN=Signer");
  // The subject the signature reports must match the one read straight from the certificate file.
  EXPECT_EQ(Take(GetSignatureSubject(context, 0)), Take(GetCertificateSubject(signer.certificate.c_str())));
  FreeSignCTX(context);

  int type = 0;
  void* recognised = nullptr;
  // The message is recognised again from its raw bytes, independent of the sign context freed
  // above.
  ASSERT_EQ(GetPKCS7TypeBufferEx(message.data(), static_cast<int>(message.size()), &type, &recognised), 0);
  EXPECT_EQ(type, MP_PKCS7_SIGNED);
  EXPECT_EQ(GetPKCS7SignatureNumber(recognised), 1);
  testpki::CommandResult serial = testpki::RunOpenSsl({"x509", "-in", signer.certificate, "-noout", "-serial"});
  // The library's serial string must equal openssl's hex form exactly, once openssl's prefix and
  // newline are added.
  EXPECT_EQ("serial=" + Take(GetPKCS7SignatureSerial(recognised, 0)) + "\n", serial.output);
  EXPECT_EQ(Take(GetPKCS7SignatureIssuer(recognised, 0, 0)), "C=RU, O=Test Organization, CN=ca");
  FreePKCS7CTX(recognised);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, SignedByOpenSslVerifiedHere,
                         testing::Values(OpenSslSigner{"Gost512", testpki::KeyKind::kGost512, true},
                                         OpenSslSigner{"Rsa", testpki::KeyKind::kRsa, false}),
                         [](const testing::TestParamInfo<OpenSslSigner>& info) { return info.param.name; });

}  // namespace
}  // namespace mespro_test
