// Key pairs with PKCS#10 requests that openssl accepts, their information and
// fingerprints, signed requests, and the names of algorithms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "mespro_fixture.h"

namespace mespro_test {
namespace {

// SetUp uses these Windows-1251 bytes as the common name, and the info and name attribute
// functions must hand back the same bytes.
const std::string kCyrillic1251 = "\xCF\xE5\xF2\xF0\xEE\xE2";  // "Петров"

// Each test gets a fresh carrier and a name and extension template (C, O, CN, e-mail,
// client-authentication usage and four key usage bits) that keys generated afterwards carry into
// their requests.
class Requests : public MessageProTest {
 protected:
  void SetUp() override {
    MessageProTest::SetUp();
    carrier_ = File("pse");
    ASSERT_EQ(PSE_Generation(carrier_.c_str(), nullptr, kCarrierPassword, 1), 0);
    ASSERT_EQ(ResetDistinguishedName(), 0);
    ASSERT_EQ(SetCountry("RU"), 0);
    ASSERT_EQ(SetOrganization("Broker"), 0);
    ASSERT_EQ(SetCommonName(kCyrillic1251.c_str()), 0);
    ASSERT_EQ(SetEmailAddress("petrov@example.ru"), 0);
    ASSERT_EQ(ResetExtensions(), 0);
    ASSERT_EQ(AddExtendedKeyUsage("1.3.6.1.5.5.7.3.2", 0), 0);
    // The 1 marks key usage critical, as the openssl text check expects.
    ASSERT_EQ(SetKeyUsage(MP_KU_DIGITAL_SIGNATURE | MP_KU_NON_REPUDIATION | MP_KU_KEY_ENCIPHERMENT | MP_KU_DATA_ENCIPHERMENT, 1), 0);
  }

  // The request of a new key of the algorithm, in the form the flags ask for.
  std::string NewRequest(const char* algorithm, int flags) {
    EXPECT_EQ(SetNewKeysAlgorithm(algorithm), 0);
    EXPECT_EQ(SetCertificateRequestFlags(flags), 0);
    // Every call writes the same file, so a second call in one test replaces the first request.
    std::string request = File("new.req");
    EXPECT_EQ(NewKeysGenerationEx(carrier_.c_str(), nullptr, nullptr, nullptr, request.c_str()), 0);
    return request;
  }

  std::string carrier_;
};

// How the provider reads the public key out of the descriptive text.
std::string ProviderPublicKeyHex(std::string text) {
  // Colons are removed first, so the hex digits of the key run together.
  std::erase(text, ':');
  std::size_t algorithm = text.find("Public Key Algorithm");
  // The label searched for is the second "Public Key", after "Public Key Algorithm". The key runs
  // from that label up to "prime", else up to "Parameters", else to the end when neither appears.
  std::size_t start = text.find("Public Key", algorithm + 1) + std::string("Public Key").size();
  std::size_t end = text.find("prime", start);
  if (end == std::string::npos) end = text.find("Parameters", start);
  std::string key = text.substr(start, end - start);
  // All whitespace is removed, leaving only what follows the label.
  std::erase_if(key, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
  // The first three characters after the label are dropped; if fewer than three are left, substr
  // throws std::out_of_range.
  return key.substr(3);
}

TEST_F(Requests, GostRequestVerifiesWithOpenSslAndCarriesTheTemplate) {
  // MP_REQUEST_SUBJECT_KEY_ID adds the identifier extension that is checked below.
  std::string request = NewRequest("GOST3410-2012-512-A-ParamSet", MP_REQUEST_SUBJECT_KEY_ID);
  // openssl must verify the request's signature through the GOST engine and show every part of the
  // template in its text.
  testpki::CommandResult checked = testpki::RunOpenSsl(WithEngine({"req", "-in", request, "-verify", "-noout", "-text"}));
  ASSERT_EQ(checked.exit_code, 0) << checked.output;
  EXPECT_NE(checked.output.find("TLS Web Client Authentication"), std::string::npos);
  EXPECT_NE(checked.output.find("X509v3 Key Usage: critical"), std::string::npos);
  EXPECT_NE(checked.output.find("Digital Signature, Non Repudiation, Key Encipherment, Data Encipherment"),
            std::string::npos);
  EXPECT_NE(checked.output.find("X509v3 Subject Key Identifier"), std::string::npos);

  MP_REQUEST_INFO* info = nullptr;
  ASSERT_EQ(GetRequestInfo(request.c_str(), &info), 0);
  EXPECT_EQ(std::string(info->common_name), kCyrillic1251);
  EXPECT_EQ(std::string(info->email_address), "petrov@example.ru");
  // The subject comes as one line in template order, with emailAddress last.
  EXPECT_EQ(std::string(info->subject), "C=RU, O=Broker, CN=" + kCyrillic1251 + ", emailAddress=petrov@example.ru");
  // rfind from position 0 can only match at the start, so this checks that the text begins with
  // the algorithm line.
  EXPECT_EQ(std::string(info->public_key).rfind("Public Key Algorithm: GOST R 34.10-2012 with 512 bit modulus\n", 0), 0u);
  EXPECT_EQ(ProviderPublicKeyHex(info->public_key).size(), 256u);  // 128 bytes: the provider's header is 04 81 80
  EXPECT_NE(std::string(info->public_key).find("Parameters: GOST R 34.10-2012 (512 bit) ParamSet A"), std::string::npos);
  EXPECT_EQ(std::string(info->signature).rfind("Signature Algorithm: GOST R 34.10-2012 with GOST R 34.11-2012 (512 bit)\n", 0), 0u);
  FreeRequestInfo(info);
}

TEST_F(Requests, FingerprintIsTheSha256OfTheDer) {
  // MP_REQUEST_DER makes the file itself DER, so digesting the file digests the DER.
  std::string request = NewRequest("ECDSA-P256", MP_REQUEST_DER);
  // -r prints the lower-case hex digest first; its 64 characters, upper-cased, are what both
  // fingerprint functions must return.
  testpki::CommandResult digest = testpki::RunOpenSsl({"dgst", "-sha256", "-r", request});
  ASSERT_EQ(digest.exit_code, 0);
  std::string expected = digest.output.substr(0, 64);
  std::transform(expected.begin(), expected.end(), expected.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
  EXPECT_EQ(Take(GetRequestFingerprint(request.c_str())), expected);
  std::string bytes = testsupport::ReadBytes(request);
  EXPECT_EQ(Take(GetRequestFingerprintBuffer(bytes.data(), static_cast<int>(bytes.size()))), expected);
}

TEST_F(Requests, RequestContextGivesTheSubjectName) {
  std::string bytes = testsupport::ReadBytes(NewRequest("RSA-2048", 0));
  // Opened from memory by MP_SOURCE_MEMORY, with the length of the bytes.
  void* context = MP_GetRequestContext(MP_SOURCE_MEMORY, bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_NE(context, nullptr);
  int index = 0;
  void* name = nullptr;
  int length = 0;
  ASSERT_EQ(MP_GetRequestContextParam(context, MP_PARAM_SUBJECT_NAME, &index, &name, &length), 0);
  Handed owned(static_cast<char*>(name));
  // Four attributes: C, O, CN and the e-mail address, which keeps its OID 1.2.840.113549.1.9.1 at
  // index 3.
  ASSERT_EQ(GetX509NameAttributeNumber(name, length), 4);
  EXPECT_EQ(Take(GetX509NameAttributeValue(name, length, 2)), kCyrillic1251);
  EXPECT_EQ(Take(GetX509NameAttributeOID(name, length, 3)), "1.2.840.113549.1.9.1");
  MP_FreeRequestContext(context);
}

TEST_F(Requests, EmailCanGoToTheAlternativeName) {
  // The e-mail moves into the alternative name and out of the subject, and basic constraints with
  // CA:FALSE are added.
  std::string request = NewRequest("ECDSA-P256", MP_REQUEST_EMAIL_IN_ALT_NAME | MP_REQUEST_BASIC_CONSTRAINTS);
  testpki::CommandResult text = testpki::RunOpenSsl({"req", "-in", request, "-noout", "-text", "-nameopt", "RFC2253"});
  ASSERT_EQ(text.exit_code, 0) << text.output;
  EXPECT_NE(text.output.find("email:petrov@example.ru"), std::string::npos);
  // With RFC2253 names, the subject would show emailAddress if the address were still there.
  EXPECT_EQ(text.output.find("emailAddress"), std::string::npos);
  EXPECT_NE(text.output.find("CA:FALSE"), std::string::npos);
}

TEST_F(Requests, SignedRequestVerifiesWithOpenSsl) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kGost512);
  // MakeCarrierKey has already loaded the holder's key, which signs the request below.
  CarrierKey holder = MakeCarrierKey("holder", "GOST3410-2012-512-A-ParamSet", ca, 21);
  ASSERT_EQ(SetNewKeysAlgorithm("GOST3410-2012-512-A-ParamSet"), 0);
  ASSERT_EQ(SetCertificateRequestFlags(MP_REQUEST_DER), 0);
  // The renewal key is generated in the test's own carrier, without a request file.
  ASSERT_EQ(NewKeysGenerationEx(carrier_.c_str(), nullptr, "renewal.key", nullptr, nullptr), 0);
  std::string signed_request = File("renewal.p7");
  // Flag 1 with the holder's certificate wraps the new request in CMS signed data, which openssl
  // checks against the CA.
  ASSERT_EQ(MakePSECertificateRequestEx(signed_request.c_str(), carrier_.c_str(), "renewal.key", nullptr, nullptr, 1,
                                        holder.certificate.c_str(), nullptr),
            0);
  testpki::CommandResult verified = testpki::RunOpenSsl(WithEngine({"cms", "-verify", "-binary", "-inform", "DER", "-in",
                                                                    signed_request, "-CAfile", ca.certificate, "-out",
                                                                    File("inner.req")}));
  ASSERT_EQ(verified.exit_code, 0) << verified.output;
  // The inner request must also verify on its own.
  testpki::CommandResult inner = testpki::RunOpenSsl(WithEngine({"req", "-inform", "DER", "-in", File("inner.req"), "-verify", "-noout"}));
  EXPECT_EQ(inner.exit_code, 0) << inner.output;
}

TEST_F(Requests, RequestFileSignedWithSignFileVerifiesWithOpenSsl) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kRsa);
  CarrierKey holder = MakeCarrierKey("holder", "RSA-2048", ca, 23);
  std::string request = NewRequest("RSA-2048", MP_REQUEST_DER);
  void* context = GetSignCTX(nullptr);
  ASSERT_EQ(AddSigner(context, 0, holder.certificate.c_str(), nullptr), 0);
  ASSERT_EQ(SetSignEncapsulatedContentType(context, nullptr), 0);
  // openssl gets only -CAfile, so the signer's certificate has to travel inside the message.
  ASSERT_EQ(InsertCertificateToSign(1), 0);
  ASSERT_EQ(SignFile(context, request.c_str(), (request + ".der").c_str()), 0);
  FreeSignCTX(context);
  testpki::CommandResult verified = testpki::RunOpenSsl({"cms", "-verify", "-binary", "-inform", "DER", "-in",
                                                         request + ".der", "-CAfile", ca.certificate, "-out", File("inner.req")});
  ASSERT_EQ(verified.exit_code, 0) << verified.output;
  // The encapsulated content must match the request file byte for byte.
  EXPECT_EQ(testsupport::ReadBytes(File("inner.req")), testsupport::ReadBytes(request));
}

TEST_F(Requests, UnknownNamesGiveTheirStatuses) {
  // Each kind of name has its own status: 167 for key algorithms, 109 for ciphers, 108 for digests
  // and 145 for name attributes; known algorithm names match regardless of case.
  EXPECT_EQ(SetNewKeysAlgorithm("GOST3410-2012-1024-Z-ParamSet"), 167);
  EXPECT_EQ(SetNewKeysAlgorithm("gost3410-2012-256-b-paramset"), 0);
  EXPECT_EQ(SetCipherAlgorithm("DES-CBC"), 109);
  EXPECT_EQ(SetCipherAlgorithm("rus-gammar"), 0);
  EXPECT_EQ(SetDigestAlgorithm("MD5"), 108);
  EXPECT_EQ(SetDigestAlgorithm("GOST3411-2012-256"), 0);
  // "RU" passes elsewhere as a country, but a full country name gives 145.
  EXPECT_EQ(SetCountry("Russia"), 145);
  EXPECT_EQ(SetDistinguishedNameAttribute("not an oid", "x"), 145);
  EXPECT_EQ(SetDistinguishedNameAttribute("2.5.4.12", "Trader"), 0);
}

TEST_F(Requests, ConfiguredDigestYieldsToTheGostKeysOwn) {
  testpki::Credentials ca = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kGost512);
  CarrierKey signer = MakeCarrierKey("signer", "GOST3410-2012-512-A-ParamSet", ca, 22);
  // SHA1 is accepted as the configured digest, yet a GOST 512-bit signer must sign with the
  // matching GOST hash, leaving no sha1 anywhere in the printed message.
  ASSERT_EQ(SetDigestAlgorithm("SHA1"), 0);
  void* context = GetSignCTX(nullptr);
  ASSERT_EQ(AddSigner(context, 0, signer.certificate.c_str(), nullptr), 0);
  void* signature = nullptr;
  int length = 0;
  ASSERT_EQ(SignBufferEx(context, "data", 4, &signature, &length, 0), 0);
  FreeSignCTX(context);
  testsupport::WriteBytes(File("m.p7s"), TakeBlock(signature, length));
  testpki::CommandResult printed = testpki::RunOpenSsl(WithEngine({"cms", "-cmsout", "-print", "-inform", "DER", "-in", File("m.p7s")}));
  EXPECT_NE(printed.output.find("GOST R 34.11-2012 with 512 bit hash"), std::string::npos) << printed.output;
  EXPECT_EQ(printed.output.find("sha1"), std::string::npos);
}

}  // namespace
}  // namespace mespro_test
