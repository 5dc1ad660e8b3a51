// What CPAPI_GetCertRequestInfo and CPAPI_GetCertRequestInfoEx report of a
// request, compared with what OpenSSL reads from the same request, for every
// form a request may come in; and the records they hand out and take back.
#include <gmock/gmock.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <memory>

#include "compat/text1251.h"
#include "key_records.h"
#include "key_test.h"
#include "request_files.h"

namespace keytest {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Two digits per byte, lowercase unless upper is set: the bytes 0x0a and 0xff give "0aff". digits
// holds the two digits and snprintf's terminator.
std::string Hex(const unsigned char* bytes, std::size_t size, bool upper = false) {
  std::string text;
  char digits[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, upper ? "%02X" : "%02x", bytes[i]);
    text += digits;
  }
  return text;
}

// The Ex record names the signature algorithm with its spaces removed, so OpenSSL's long name is
// compared through this.
std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The request as OpenSSL reads it.
struct ParsedRequest {
  // The whole request in DER: the provider's fingerprint is taken over these bytes.
  std::string der;
  std::string keyAlgorithm;    // long name
  // The content of the subjectPublicKey BIT STRING, without its DER header.
  std::string keyBits;         // subjectPublicKey, hexadecimal
  std::string signatureAlgorithm;
  std::string signature;
};

// Reads the PEM through a memory BIO and writes it back as DER, then takes the algorithm long
// names from their NIDs and the key and signature bytes as hexadecimal. Text that holds no request
// adds a test failure and returns empty fields, so the calling test goes on and reports more.
ParsedRequest Parse(const std::string& pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> request(PEM_read_bio_X509_REQ(in.get(), nullptr, nullptr, nullptr),
                                                               &X509_REQ_free);
  ParsedRequest parsed;
  if (!request) {
    ADD_FAILURE() << "no request: " << pem;
    return parsed;
  }
  unsigned char* der = nullptr;
  // With der null, i2d_X509_REQ allocates the buffer itself, which is why OPENSSL_free has to
  // follow the copy.
  const int length = i2d_X509_REQ(request.get(), &der);
  parsed.der.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  const unsigned char* bits = nullptr;
  int size = 0;
  X509_ALGOR* keyAlgorithm = nullptr;
  // get0 calls hand back pointers into the request, not copies; they stay valid only while request
  // lives, so Hex copies the bytes before the function returns.
  X509_PUBKEY_get0_param(nullptr, &bits, &size, &keyAlgorithm, X509_REQ_get_X509_PUBKEY(request.get()));
  const ASN1_OBJECT* keyType = nullptr;
  X509_ALGOR_get0(&keyType, nullptr, nullptr, keyAlgorithm);
  parsed.keyAlgorithm = OBJ_nid2ln(OBJ_obj2nid(keyType));
  parsed.keyBits = Hex(bits, static_cast<std::size_t>(size));
  const ASN1_BIT_STRING* signature = nullptr;
  const X509_ALGOR* signatureAlgorithm = nullptr;
  X509_REQ_get0_signature(request.get(), &signature, &signatureAlgorithm);
  const ASN1_OBJECT* signatureType = nullptr;
  X509_ALGOR_get0(&signatureType, nullptr, nullptr, signatureAlgorithm);
  parsed.signatureAlgorithm = OBJ_nid2ln(OBJ_obj2nid(signatureType));
  parsed.signature =
      Hex(ASN1_STRING_get0_data(signature), static_cast<std::size_t>(ASN1_STRING_length(signature)));
  return parsed;
}

// The fingerprint form the provider reports: uppercase hexadecimal without separators, so the 32
// bytes of a SHA-256 digest give 64 characters.
std::string Sha256Upper(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  return Hex(digest, size, true);
}

// Buffer size: four characters for every three bytes, one newline for each 48-byte line, plus 66
// for the last partial group, the last line and the terminator. For 300 bytes that is 400 + 6 + 66
// = 472, while the lined text needs 400 characters and 7 newlines, 407 in all.
std::string Base64(const std::string& bytes, bool lines) {
  std::string text(bytes.size() / 3 * 4 + bytes.size() / 48 + 66, '\0');
  std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> context(EVP_ENCODE_CTX_new(), &EVP_ENCODE_CTX_free);
  if (!lines) {
    // EVP_EncodeBlock writes one unbroken line with its padding and returns its length without the
    // terminator, which the resize cuts off.
    text.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                                         reinterpret_cast<const unsigned char*>(bytes.data()),
                                                         static_cast<int>(bytes.size()))));
    return text;
  }
  int written = 0;
  int last = 0;
  // The Init, Update and Final sequence breaks the text into 64-character lines, each ending in a
  // newline; Final writes the last partial line, right after what Update wrote.
  EVP_EncodeInit(context.get());
  EVP_EncodeUpdate(context.get(), reinterpret_cast<unsigned char*>(text.data()), &written,
                   reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  EVP_EncodeFinal(context.get(), reinterpret_cast<unsigned char*>(text.data() + written), &last);
  text.resize(static_cast<std::size_t>(written + last));
  return text;
}

// Key generation that writes a certificate request, plus the four request-information calls, each
// bound by name from the loaded module.
class RequestInfoTest : public KeyTest {
 protected:
  // A new carrier's request (PEM) with RequesterNames and a title longer than the record holds.
  std::string MakeRequest(const std::string& name, const std::string& algorithm = {},
                          std::int32_t requestFlags = 0) {
    const std::string requestFile = dir_.File(name + ".req");
    RequesterNames names;
    names.title = kLongTitle;
    // The request is written next to the new key by the same CPAPI_GenerateNewKey call, with a
    // title longer than the old record's title field.
    const CertRequestParams request = NamedRequest(kRequestWithNewKeys, requestFile, names, requestFlags);
    KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, dir_.File(name), "secret");
    SetText(record.algorithm, algorithm);
    AskForRequest(record, &request);
    EXPECT_EQ(Generate(&record), kKeyGenDone) << err_.str();
    return requestFile;
  }

  std::int32_t Info(std::int32_t kind, const void* request, std::int32_t length, CertRequestInfo** info) {
    // err_ is cleared first, so a message check sees only this call's text.
    err_ = {};
    return BRIDGE_FUNCTION(*this, CPAPI_GetCertRequestInfo)(provider_, 9, 1, 1, nullptr, kind, request, length, info, nullptr, nullptr,
                                     nullptr, nullptr, err_.text, err_.size());
  }
  std::int32_t InfoEx(std::int32_t kind, const void* request, std::int32_t length, CertRequestInfo2** info) {
    err_ = {};
    return BRIDGE_FUNCTION(*this, CPAPI_GetCertRequestInfoEx)(provider_, 9, 1, 1, nullptr, kind, request, length,
                                                              info, err_.text, err_.size());
  }
  std::int32_t InfoExOfBytes(const std::string& bytes, CertRequestInfo2** info) {
    return InfoEx(kRequestInMemory, bytes.data(), static_cast<std::int32_t>(bytes.size()), info);
  }
  // The tests show Free returning 1 only for a record this module handed out and has not yet taken
  // back; anything else gives 0.
  std::int32_t Free(CertRequestInfo* info) {
    return BRIDGE_FUNCTION(*this, CPAPI_FreeCertRequestInfo)(provider_, 9, 1, 1, nullptr, info);
  }
  std::int32_t FreeEx(CertRequestInfo2* info) {
    return BRIDGE_FUNCTION(*this, CPAPI_FreeCertRequestInfoEx)(provider_, 9, 1, 1, nullptr, info);
  }

  // Longer than 63 characters, so CertRequestInfo cuts it while the Ex record's name attribute
  // keeps it whole.
  static constexpr char kLongTitle[] =
      "Deputy head of the department of settlements and clearing operations on the derivatives market";
};

// The same request read from its file and from memory must give the same record. The non-ASCII
// subject texts come in Windows-1251 and are turned into UTF-8 before they are compared.
TEST_F(RequestInfoTest, FileAndMemoryGiveTheRequestsTextsAndFingerprint) {
  Start();
  const std::string requestFile = MakeRequest("user");
  const std::string pem = FileBytes(requestFile);
  const ParsedRequest parsed = Parse(pem);

  for (const bool inFile : {true, false}) {
    SCOPED_TRACE(inFile ? "file" : "memory");
    CertRequestInfo* info = nullptr;
    ASSERT_EQ(inFile ? Info(kRequestFromFile, requestFile.c_str(), 0, &info)
                     : Info(kRequestInMemory, pem.data(), static_cast<std::int32_t>(pem.size()), &info),
              1)
        << err_.str();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->tag, kCertRequestInfoTag);
    EXPECT_EQ(compat::Cp1251ToUtf8(info->subject),
              std::string("C=RU, ST=Moscow region, L=Moscow, O=Банк Тест, OU=Back office, title=") + kLongTitle +
                  ", CN=Ivan Petrov, emailAddress=petrov@example.ru");
    EXPECT_EQ(info->spare, 0);
    EXPECT_STREQ(info->commonName, "Ivan Petrov");
    EXPECT_STREQ(info->emailAddress, "petrov@example.ru");
    EXPECT_EQ(compat::Cp1251ToUtf8(info->organization), "Банк Тест");
    EXPECT_STREQ(info->organizationalUnit, "Back office");
    // The title field keeps only the first 63 characters of the long title.
    EXPECT_EQ(std::string(info->title), std::string(kLongTitle).substr(0, 63));
    EXPECT_STREQ(info->locality, "Moscow");
    EXPECT_STREQ(info->stateOrProvince, "Moscow region");
    EXPECT_STREQ(info->country, "RU");
    EXPECT_THAT(info->extensions, HasSubstr("TLS Web Client Authentication"));
    EXPECT_THAT(info->publicKey, StartsWith("Public Key Algorithm: " + parsed.keyAlgorithm + "\n"));
    EXPECT_THAT(info->signature, StartsWith("Signature Algorithm: " + parsed.signatureAlgorithm + "\n"));
    // The fingerprint is SHA-256 over the DER form, so a PEM request is hashed as DER, not as its
    // text.
    EXPECT_EQ(info->fingerprint, Sha256Upper(parsed.der));
    EXPECT_EQ(Free(info), 1);
    // A record is taken back only once; freeing it a second time is refused.
    EXPECT_EQ(Free(info), 0);
  }
}

// Each failure still hands out a record whose subject is null, and the caller must free it. With a
// null out-pointer the call returns 0 and has nowhere to put a record.
TEST_F(RequestInfoTest, WhatIsNoRequestIsRefusedAndItsRecordStillReleased) {
  Start();
  const std::string garbage = "this is no certificate request";
  const std::string missing = dir_.File("missing.req");
  struct Refusal {
    std::int32_t kind;
    const void* request;
    std::int32_t length;
    const char* message;
  } refusals[] = {
      {kRequestInMemory, garbage.data(), static_cast<std::int32_t>(garbage.size()),
       "Error decoding the certificate request"},
      {kRequestFromFile, missing.c_str(), 0, "Error reading the certificate request file"},
      {3, garbage.data(), static_cast<std::int32_t>(garbage.size()), "Wrong format for input data"},
      {kRequestInMemory, garbage.data(), 0, "Wrong format for input data"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.message);
    CertRequestInfo* info = nullptr;
    EXPECT_EQ(Info(refusal.kind, refusal.request, refusal.length, &info), 0);
    EXPECT_EQ(err_.str(), refusal.message);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->subject, nullptr);
    EXPECT_EQ(Free(info), 1);
  }
  EXPECT_EQ(Info(kRequestInMemory, garbage.data(), static_cast<std::int32_t>(garbage.size()), nullptr), 0);
}

// Free takes back only a record that InfoEx or Info handed out and of its own kind. A caller-built
// record with the right tag, a null pointer and a record of the other kind are all refused.
TEST_F(RequestInfoTest, OnlyRecordsHandedOutAreTakenBack) {
  Start();
  const std::string pem = FileBytes(MakeRequest("user"));
  CertRequestInfo* info = nullptr;
  CertRequestInfo2* info2 = nullptr;
  ASSERT_EQ(Info(kRequestInMemory, pem.data(), static_cast<std::int32_t>(pem.size()), &info), 1) << err_.str();
  ASSERT_EQ(InfoExOfBytes(pem, &info2), 1) << err_.str();
  CertRequestInfo own{};
  own.tag = kCertRequestInfoTag;
  EXPECT_EQ(Free(&own), 0);
  EXPECT_EQ(Free(nullptr), 0);
  EXPECT_EQ(Free(reinterpret_cast<CertRequestInfo*>(info2)), 0);
  EXPECT_EQ(FreeEx(reinterpret_cast<CertRequestInfo2*>(info)), 0);
  EXPECT_EQ(Free(info), 1);
  EXPECT_EQ(FreeEx(info2), 0);
  EXPECT_EQ(FreeEx(info2), 0);
}

// One parameter per key algorithm. header is the DER OCTET STRING header (tag 04 and length) that
// begins the provider's key text, for example 0440 for a 64-byte GOST-256 key.
struct KeyCase {
  const char* name;
  const char* algorithm;
  const char* header;  // of the public key's OCTET STRING
  // For GOST the subjectPublicKey bits are already an OCTET STRING, header included, so the
  // provider's text equals them. For RSA the provider puts the header in front of the bits itself.
  bool keyIsOctetString;  // the subjectPublicKey bits are an OCTET STRING already (GOST)
};

// gtest prints the case by its name rather than as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class RequestKeyTextsTest : public RequestInfoTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(RequestKeyTextsTest, KeyAndSignatureAsHexadecimalAndTheNameAsAttributes) {
  Start();
  const std::string requestFile = MakeRequest("user", GetParam().algorithm);
  const ParsedRequest parsed = Parse(FileBytes(requestFile));
  CertRequestInfo2* info = nullptr;
  ASSERT_EQ(InfoEx(kRequestFromFile, requestFile.c_str(), 0, &info), 1) << err_.str();
  EXPECT_EQ(info->tag, kCertRequestInfo2Tag);
  // The provider's algorithm text keeps the blank that follows the colon in its descriptive text,
  // hence the leading space.
  EXPECT_EQ(info->publicKeyAlgorithm, " " + parsed.keyAlgorithm);
  EXPECT_THAT(info->publicKey, StartsWith(GetParam().header));
  EXPECT_EQ(info->publicKey, GetParam().keyIsOctetString ? parsed.keyBits : GetParam().header + parsed.keyBits);
  EXPECT_EQ(info->signatureAlgorithm, WithoutBlanks(parsed.signatureAlgorithm));
  EXPECT_EQ(info->signature, parsed.signature);
  // Eight attributes in the subject's order. Here the title stays whole and the organization is in
  // Windows-1251.
  ASSERT_EQ(info->nameAttributeCount, 8);
  const std::pair<std::string, std::string> expected[] = {
      {"2.5.4.6", "RU"},           {"2.5.4.8", "Moscow region"},
      {"2.5.4.7", "Moscow"},       {"2.5.4.10", compat::Utf8ToCp1251("Банк Тест")},
      {"2.5.4.11", "Back office"}, {"2.5.4.12", kLongTitle},
      {"2.5.4.3", "Ivan Petrov"},  {"1.2.840.113549.1.9.1", "petrov@example.ru"}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(info->nameAttributes[i].oid, expected[i].first) << i;
    EXPECT_EQ(info->nameAttributes[i].value, expected[i].second) << i;
  }
  FreeEx(info);
}

// The third argument names each instance by its KeyCase name, for example
// Keys/RequestKeyTextsTest.KeyAndSignatureAsHexadecimalAndTheNameAsAttributes/Rsa2048.
INSTANTIATE_TEST_SUITE_P(Keys, RequestKeyTextsTest,
                         testing::Values(KeyCase{"Gost2012_256", "GOST3410-2012-256-A-ParamSet", "0440", true},
                                         KeyCase{"Gost2012_512", "GOST3410-2012-512-A-ParamSet", "048180", true},
                                         KeyCase{"Rsa2048", "RSA-2048", "0482010e", false}),
                         [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// Compares texts by content with STREQ, not by pointer. The ASSERT on the count returns from this
// helper only, before the loop could index past the shorter array.
void ExpectSameInformation(const CertRequestInfo2& got, const CertRequestInfo2& expected) {
  EXPECT_STREQ(got.publicKeyAlgorithm, expected.publicKeyAlgorithm);
  EXPECT_STREQ(got.publicKey, expected.publicKey);
  EXPECT_STREQ(got.signatureAlgorithm, expected.signatureAlgorithm);
  EXPECT_STREQ(got.signature, expected.signature);
  ASSERT_EQ(got.nameAttributeCount, expected.nameAttributeCount);
  for (int i = 0; i < got.nameAttributeCount; ++i) {
    EXPECT_STREQ(got.nameAttributes[i].oid, expected.nameAttributes[i].oid);
    EXPECT_STREQ(got.nameAttributes[i].value, expected.nameAttributes[i].value);
  }
}

// The request itself (DER or PEM), its Base64 text, and the Base64 text of a
// signed message that holds it all give the information of the request inside.
TEST_F(RequestInfoTest, EveryFormOfTheRequestInMemoryGivesTheRequestsInformation) {
  Start();
  // The CA certifies the signer's carrier, whose key signs the wrapped requests below.
  const testpki::Credentials ca = testpki::MakeCa(dir_.path(), "ca", testpki::KeyKind::kGost512);
  const CertifiedCarrier signer = MakeCertifiedCarrier("signer", "signer secret", ca);
  const std::string requestFile = MakeRequest("user");
  const std::string pem = FileBytes(requestFile);
  const std::string der = Parse(pem).der;
  // A signed request, and the request inside it as openssl takes it out.
  const auto signedRequest = [&](const std::string& name, std::int32_t flags) {
    const std::string file = dir_.File(name);
    CertRequestParams request = NamedRequest(kSignedRequest, file, {}, flags);
    SetText(request.signingPsePath, signer.carrier);
    request.signerCertificate = signer.certificate.c_str();
    KeyGenParams record = KeyGenRecord(kKeyGenParamsWithPasswordTag, dir_.File(name + ".pse"), "secret");
    AskForRequest(record, &request);
    EXPECT_EQ(Generate(&record), kKeyGenDone) << err_.str();
    const testpki::CommandResult opened =
        testpki::RunOpenSsl({"cms", "-engine", "gost", "-verify", "-noverify", "-binary", "-inform",
                             flags == 0 ? "PEM" : "DER", "-in", file, "-out", file + ".inner"});
    EXPECT_EQ(opened.exit_code, 0) << opened.output;
    return std::pair{FileBytes(file), file + ".inner"};
  };
  const auto [signedText, textInner] = signedRequest("signed.p7", 0);
  const auto [signedDer, derInner] = signedRequest("signed.der", 1);
  // Flags 0 gives the armored PKCS7 text, which is why the text form is tested as it stands.
  ASSERT_THAT(signedText, StartsWith("-----BEGIN PKCS7-----\n"));

  // Each form goes in as bytes in memory. The expected record comes from reading the request
  // inside it as a file.
  const struct {
    const char* name;
    std::string bytes;
    std::string innerRequest;
  } forms[] = {
      {"PEM", pem, requestFile},
      {"Base64 in lines", Base64(der, true), requestFile},
      {"Base64 in one line", Base64(der, false), requestFile},
      {"signed, Base64 text", signedText, textInner},
      {"signed, Base64 in one line", Base64(signedDer, false), derInner},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    CertRequestInfo2* got = nullptr;
    CertRequestInfo2* expected = nullptr;
    ASSERT_EQ(InfoExOfBytes(form.bytes, &got), 1) << err_.str();
    ASSERT_EQ(InfoEx(kRequestFromFile, form.innerRequest.c_str(), 0, &expected), 1) << err_.str();
    ExpectSameInformation(*got, *expected);
    FreeEx(got);
    FreeEx(expected);
  }
}

// Garbage, Base64 of garbage, and PKCS7 armor around bytes that are no message each give 0, an
// error text and a record with null fields that still has to be freed.
TEST_F(RequestInfoTest, BytesThatHoldNoRequestInAnyForm) {
  Start();
  const std::string texts[] = {"this is no certificate request", Base64("this is no certificate request", true),
                               "-----BEGIN PKCS7-----\nbm90IGEgbWVzc2FnZQ==\n-----END PKCS7-----\n"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    CertRequestInfo2* info = nullptr;
    EXPECT_EQ(InfoExOfBytes(text, &info), 0);
    EXPECT_FALSE(err_.str().empty());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->publicKey, nullptr);
    EXPECT_EQ(info->nameAttributes, nullptr);
    FreeEx(info);
  }
  CertRequestInfo2* untouched = nullptr;
  // An empty in-memory request and a null file path are refused before any record is made, so the
  // out-pointer is left null.
  EXPECT_EQ(InfoEx(kRequestInMemory, "", 0, &untouched), 0);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(InfoEx(kRequestFromFile, nullptr, 0, &untouched), 0);
  EXPECT_EQ(untouched, nullptr);
}

}  // namespace
}  // namespace keytest
