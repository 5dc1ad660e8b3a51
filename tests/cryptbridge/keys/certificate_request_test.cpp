// Certificate requests of every request record and kind, as the openssl
// command line reads them: the names, the extensions the flags ask for, the
// encoding, and the signed forms that a certified key vouches for.
#include <gmock/gmock.h>

#include <variant>

#include "compat/text1251.h"
#include "key_records.h"
#include "key_test.h"
#include "request_files.h"

namespace keytest {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using testing::EndsWith;

// Request record flags.
constexpr std::int32_t kDer = 1;
// These flags are bits combined with |. For example, kDer | kKeyIdentifier | kBasicConstraints is
// 1 | 2 | 16 = 19, which asks for a DER file with a key identifier and basic constraints.
constexpr std::int32_t kKeyIdentifier = 2;
constexpr std::int32_t kMailInAltName = 4;
constexpr std::int32_t kNoKeyUsage = 8;
constexpr std::int32_t kBasicConstraints = 16;
constexpr std::int32_t kNoExtendedKeyUsage = 32;

// openssl prints this usage line for requests that do not set kNoKeyUsage.
constexpr char kKeyUsages[] = "Digital Signature, Non Repudiation, Key Encipherment, Data Encipherment";

const std::vector<CertificateNameAttribute>& ListedNames() {
  static const std::vector<CertificateNameAttribute> names{
      Attribute("2.5.4.6", "RU"), Attribute("2.5.4.10", compat::Utf8ToCp1251("ООО Ромашка")),
      Attribute("2.5.4.3", "Anna Smirnova"), Attribute("2.5.4.4", "Smirnova"), Attribute("2.5.4.42", "Anna")};
  return names;
}

// The attributes appear in the reverse order of ListedNames: given name first, country last.
constexpr char kPrintedListedNames[] = "GN=Anna,SN=Smirnova,CN=Anna Smirnova,O=ООО Ромашка,C=RU";

// The tag chooses the record: kCertRequestParamsTag makes a named record, and any other tag makes
// a listed record with ListedNames. shown and notShown are substrings that must, or must not,
// appear in openssl's text.
struct RequestCase {
  const char* name;
  std::int32_t tag;
  std::int32_t kind;
  std::int32_t flags;
  const char* subject;  // as printed
  std::vector<std::string> shown;     // in openssl's text of the request
  std::vector<std::string> notShown;
};

// gtest prints just the case name instead of the struct's bytes.
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class RequestRecordTest : public KeyTest, public testing::WithParamInterface<RequestCase> {
 protected:
  // The request record of the case; named records carry RequesterNames.
  std::variant<CertRequestParams, CertRequestParamsWithAttributes> Record(const std::string& file) const {
    const RequestCase& c = GetParam();
    // Named records take the flags through NamedRequest, while listed records get them assigned
    // below.
    if (c.tag == kCertRequestParamsTag) return NamedRequest(c.kind, file, {}, c.flags);
    CertRequestParamsWithAttributes record =
        ListedRequest(c.tag, c.kind, file, ListedNames(), " 1.3.6.1.5.5.7.3.4 , 1.2.643.2.2.34.6");
    record.flags = c.flags;
    return record;
  }
};

TEST_P(RequestRecordTest, RequestHoldsTheNamesAndExtensionsAsked) {
  const RequestCase& c = GetParam();
  Start();
  const std::string requestFile = dir_.File("user.req");
  const auto request = Record(requestFile);
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, dir_.File("carrier"), "secret");
  // std::visit takes the address of whichever record the variant holds. That pointer refers to
  // `request`, which lives until the end of the test.
  AskForRequest(record, std::visit([](const auto& r) { return static_cast<const void*>(&r); }, request));
  ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();

  // The kDer bit decides both whether a PEM header is expected and which form VerifyRequest reads.
  const bool der = (c.flags & kDer) != 0;
  // A PEM request begins with this header, and a DER one must not.
  EXPECT_EQ(FileBytes(requestFile).starts_with("-----BEGIN CERTIFICATE REQUEST-----"), !der);
  const testpki::CommandResult verified = VerifyRequest(requestFile, der);
  ASSERT_EQ(verified.exit_code, 0) << verified.output;
  EXPECT_THAT(verified.output, HasSubstr("verify OK"));
  EXPECT_EQ(PrintedSubject(verified.output), c.subject);
  for (const std::string& text : c.shown) EXPECT_THAT(verified.output, HasSubstr(text));
  for (const std::string& text : c.notShown) EXPECT_THAT(verified.output, Not(HasSubstr(text)));
}

INSTANTIATE_TEST_SUITE_P(
    Records, RequestRecordTest,
    testing::Values(
        RequestCase{"NamedWithTheKeys",
                    kCertRequestParamsTag,
                    kRequestWithNewKeys,
                    0,
                    kPrintedRequester,
                    {"X509v3 Key Usage: critical", kKeyUsages, "TLS Web Client Authentication\n"},
                    {"Subject Key Identifier", "Basic Constraints", "Alternative Name"}},
        RequestCase{"NamedDerWithKeyIdentifierAndConstraints",
                    kCertRequestParamsTag,
                    kRequestWithNewKeys,
                    kDer | kKeyIdentifier | kBasicConstraints,
                    kPrintedRequester,
                    {"X509v3 Subject Key Identifier", "X509v3 Basic Constraints: critical", "CA:FALSE", kKeyUsages},
                    {"Alternative Name"}},
        RequestCase{"NamedForNewestKeyMailInAltNameWithoutUsages",
                    kCertRequestParamsTag,
                    kRequestForNewestKey,
                    kMailInAltName | kNoKeyUsage | kNoExtendedKeyUsage,
                    "CN=Ivan Petrov,title=Trader,OU=Back office,O=Банк Тест,L=Moscow,ST=Moscow region,C=RU",
                    {"X509v3 Subject Alternative Name", "email:petrov@example.ru"},
                    {"X509v3 Key Usage", "X509v3 Extended Key Usage"}},
        RequestCase{"ListedWithTheKeys",
                    kCertRequestParamsAttributesTag,
                    kRequestWithNewKeys,
                    0,
                    kPrintedListedNames,
                    {"TLS Web Client Authentication\n", kKeyUsages},
                    {"E-mail Protection"}},
        RequestCase{"ListedWithFurtherUsagesForNewestKey",
                    kCertRequestParamsUsagesTag,
                    kRequestForNewestKey,
                    kDer,
                    kPrintedListedNames,
                    {"TLS Web Client Authentication, E-mail Protection, 1.2.643.2.2.34.6"},
                    {}}),
    [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// An empty firstLine means the file is DER and its lines are not checked. derContent gives the
// form of the request inside the signed message.
struct SignedCase {
  const char* name;
  std::int32_t kind;
  std::int32_t flags;
  const char* firstLine;  // of the request file; empty for DER
  const char* lastLine;
  bool derContent;        // the request inside the signed message
};

void PrintTo(const SignedCase& c, std::ostream* out) { *out << c.name; }

class SignedRequestTest : public KeyTest, public testing::WithParamInterface<SignedCase> {};

// A key certified by the CA signs the request of a new key; the signed
// message carries the signer's certificate, so the CA alone verifies it.
TEST_P(SignedRequestTest, CertifiedKeyVouchesForTheRequest) {
  const SignedCase& c = GetParam();
  Start();
  const testpki::Credentials ca = testpki::MakeCa(dir_.path(), "ca", testpki::KeyKind::kGost512);
  const CertifiedCarrier signer = MakeCertifiedCarrier("signer", "signer secret", ca);
  const std::string requestFile = dir_.File("user.req");
  CertRequestParams request = NamedRequest(c.kind, requestFile, {}, c.flags);
  SetText(request.signingPsePath, signer.carrier);
  request.signerCertificate = signer.certificate.c_str();
  request.requestOption = 1;  // the signer's certificate goes with the signature
  KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, dir_.File("user"), "user secret");
  AskForRequest(record, &request);
  ASSERT_EQ(Generate(&record), kKeyGenDone) << err_.str();
  // Signing with a password given in the record shows no dialog.
  EXPECT_THAT(ShownTexts(), testing::IsEmpty());

  const std::string bytes = FileBytes(requestFile);
  // Take SignedAfterwardsAsDer as an example: firstLine is "", so pem is false and openssl reads
  // the file with -inform DER.
  const bool pem = *c.firstLine != '\0';
  if (pem) {
    EXPECT_THAT(bytes, StartsWith(c.firstLine));
    EXPECT_THAT(bytes, EndsWith(c.lastLine));
  }
  // Writing the request leaves no side file with a ".der" suffix beside it.
  EXPECT_FALSE(std::filesystem::exists(requestFile + ".der"));
  const std::string content = dir_.File("content.req");
  // -purpose any accepts the signer's certificate whatever its usages, and -out writes the inner
  // request to content.req.
  const testpki::CommandResult opened =
      testpki::RunOpenSsl({"cms", "-engine", "gost", "-verify", "-binary", "-inform", pem ? "PEM" : "DER", "-in",
                           requestFile, "-CAfile", ca.certificate, "-purpose", "any", "-out", content});
  ASSERT_EQ(opened.exit_code, 0) << opened.output;
  // The inner request is DER for kSignedRequest and not DER for kRequestForNewestKey, as
  // derContent says.
  const testpki::CommandResult verified = VerifyRequest(content, c.derContent);
  ASSERT_EQ(verified.exit_code, 0) << verified.output;
  EXPECT_EQ(PrintedSubject(verified.output), kPrintedRequester);
}

// There are two PKCS7 text cases and one DER case, and only EnclosedForNewestKey carries a request
// that is not DER inside.
INSTANTIATE_TEST_SUITE_P(Kinds, SignedRequestTest,
                         testing::Values(SignedCase{"SignedAfterwardsAsPkcs7Text", kSignedRequest, 0,
                                                    "-----BEGIN PKCS7-----\n", "\n-----END PKCS7-----\n", true},
                                         SignedCase{"SignedAfterwardsAsDer", kSignedRequest, kDer, "", "", true},
                                         SignedCase{"EnclosedForNewestKey", kRequestForNewestKey, 0,
                                                    "-----BEGIN PKCS7-----\n", "\n-----END PKCS7-----\n", false}),
                         [](const testing::TestParamInfo<SignedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace keytest
