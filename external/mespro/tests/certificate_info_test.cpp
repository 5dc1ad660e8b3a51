// Certificate texts: names in Windows-1251, serials, validity texts that read back
// with "%3s %d %d:%d:%d %d", name attributes and extended key usage.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "mespro_fixture.h"

namespace mespro_test {
namespace {

// "Иванов Пётр" in Windows-1251 and in UTF-8.
const std::string kCyrillic1251 = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0";
// The certificate is issued with this UTF-8 spelling, while every library text below must match
// the Windows-1251 spelling, so the two constants must keep naming the same person.
const std::string kCyrillicUtf8 = "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2 \xD0\x9F\xD1\x91\xD1\x82\xD1\x80";

// Each test gets a fresh GOST 256-bit CA and a certificate for a new key, with subject CN, O=Firm,
// C=RU and serial 0xA1B2C3, all written into the test's temporary directory.
class CertificateInfo : public MessageProTest {
 protected:
  void SetUp() override {
    MessageProTest::SetUp();
    ca_ = testpki::MakeCa(temp_.path(), "ca", testpki::KeyKind::kGost256);
    key_ = testpki::NewKey(testpki::KeyKind::kGost256);
    certificate_ = testpki::IssueForKey(ca_, key_.get(), temp_.path(), "person",
                                        testpki::Subject{kCyrillicUtf8, "Firm", "RU"}, 0xA1B2C3);
  }
  // Its key also self-signs the certificate in the extended key usage test.
  testpki::Credentials ca_;
  pse::KeyPtr key_;
  // Path of the issued PEM certificate; the library's file functions and openssl both take it as a
  // path.
  std::string certificate_;
};

// Names come back as one line ordered C, O, CN, and the serial 0xA1B2C3 comes back as the
// upper-case hex text "A1B2C3".
TEST_F(CertificateInfo, NamesAreWindows1251OnOneLine) {
  EXPECT_EQ(Take(GetCertificateSubject(certificate_.c_str())), "C=RU, O=Firm, CN=" + kCyrillic1251);
  EXPECT_EQ(Take(GetCertificateIssuer(certificate_.c_str())), "C=RU, O=Test Organization, CN=ca");
  EXPECT_EQ(Take(GetCertificateSerial(certificate_.c_str())), "A1B2C3");
  EXPECT_EQ(Take(GetCertPublicKeyAlgorithm(certificate_.c_str())), "GOST R 34.10-2012 with 256 bit modulus");

  MP_CERTIFICATE_INFO* info = nullptr;
  // Returns 0 and hands out a structure that FreeCertificateInfo releases at the end.
  ASSERT_EQ(GetCertificateInfoEx(certificate_.c_str(), &info), 0);
  EXPECT_EQ(std::string(info->common_name), kCyrillic1251);
  EXPECT_EQ(std::string(info->organization), "Firm");
  EXPECT_EQ(std::string(info->country), "RU");
  // A subject without an e-mail address gives a null field, not an empty text.
  EXPECT_EQ(info->email_address, nullptr);
  EXPECT_EQ(std::string(info->serial), "A1B2C3");
  FreeCertificateInfo(info);
}

// The buffer functions must accept both PEM bytes and DER bytes, and must give what the file
// functions give for the PEM file and the DER file.
TEST_F(CertificateInfo, FileAndBufferGiveTheSameTexts) {
  std::string pem = testsupport::ReadBytes(certificate_);
  testpki::CommandResult der = testpki::RunOpenSsl({"x509", "-in", certificate_, "-outform", "DER", "-out", File("c.der")});
  ASSERT_EQ(der.exit_code, 0);
  std::string der_bytes = testsupport::ReadBytes(File("c.der"));
  for (const std::string& bytes : {pem, der_bytes}) {
    EXPECT_EQ(Take(GetCertificateSubjectBuffer(bytes.data(), static_cast<int>(bytes.size()))),
              Take(GetCertificateSubject(certificate_.c_str())));
    EXPECT_EQ(Take(GetCertificateNotAfterBuffer(bytes.data(), static_cast<int>(bytes.size()))),
              Take(GetCertificateNotAfter(File("c.der").c_str())));
  }
}

// Each validity text is parsed with the one format and compared, field by field, with OpenSSL's
// own reading of notBefore and notAfter.
TEST_F(CertificateInfo, ValidityReadsBackWithTheProvidersFormat) {
  pse::CertificatePtr parsed = testpki::ReadCertificate(certificate_);
  for (auto [text, time] : {std::pair{Take(GetCertificateNotBefore(certificate_.c_str())), X509_get0_notBefore(parsed.get())},
                            std::pair{Take(GetCertificateNotAfter(certificate_.c_str())), X509_get0_notAfter(parsed.get())}}) {
    // Three letters and a terminator; %3s stops after three.
    char month[4] = {};
    int day = 0, hour = 0, minute = 0, second = 0, year = 0;
    // All six fields must convert; the text is printed when they don't.
    ASSERT_EQ(std::sscanf(text.c_str(), "%3s %d %d:%d:%d %d", month, &day, &hour, &minute, &second, &year), 6) << text;
    std::tm expected{};
    ASSERT_EQ(ASN1_TIME_to_tm(time, &expected), 1);
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // tm_mon counts from 0, so it indexes the month names directly.
    EXPECT_STREQ(month, kMonths[expected.tm_mon]);
    EXPECT_EQ(day, expected.tm_mday);
    // The time of day is compared in seconds; for example 14:07:09 gives 14*3600+7*60+9 = 50829 on
    // both sides.
    EXPECT_EQ(hour * 3600 + minute * 60 + second, expected.tm_hour * 3600 + expected.tm_min * 60 + expected.tm_sec);
    // tm_year counts from 1900.
    EXPECT_EQ(year, expected.tm_year + 1900);
  }
}

TEST_F(CertificateInfo, SubjectAttributesComeAsOidAndValue) {
  // Here the context is opened from the file path with length 0; the extended key usage test
  // passes PEM bytes with their size instead.
  void* context = MP_GetCertificateContext(nullptr, certificate_.c_str(), 0);
  ASSERT_NE(context, nullptr);
  int index = 0;
  void* name = nullptr;
  int length = 0;
  // The name comes back as an owned block, which owned releases with FreeBuffer.
  ASSERT_EQ(MP_GetCertificateContextParam(context, MP_PARAM_SUBJECT_NAME, &index, &name, &length), 0);
  Handed owned(static_cast<char*>(name));
  // Three attributes in subject order C, O, CN, so index 0 is the country and index 2 is the
  // common name in Windows-1251.
  ASSERT_EQ(GetX509NameAttributeNumber(name, length), 3);
  EXPECT_EQ(Take(GetX509NameAttributeOID(name, length, 0)), "2.5.4.6");
  EXPECT_EQ(Take(GetX509NameAttributeValue(name, length, 0)), "RU");
  EXPECT_EQ(Take(GetX509NameAttributeOID(name, length, 2)), "2.5.4.3");
  EXPECT_EQ(Take(GetX509NameAttributeValue(name, length, 2)), kCyrillic1251);
  // An index past the last attribute gives null and sets last error 206, the same status that ends
  // the walk over extended key usages.
  EXPECT_EQ(GetX509NameAttributeOID(name, length, 3), nullptr);
  EXPECT_EQ(GetMessageProLastError(), 206);
  MP_FreeCertificateContext(context);
}

// The certificate is self-signed with the CA's GOST key, so openssl needs the engine; it carries
// two standard usages and one extra OID.
TEST_F(CertificateInfo, ExtendedKeyUsageIsWalkedUntilTheEnd) {
  std::string with_usage = File("usage.cer");
  testpki::CommandResult made = testpki::RunOpenSsl(WithEngine(
      {"req", "-x509", "-new", "-key", ca_.key, "-subj", "/CN=usage", "-addext",
       "extendedKeyUsage=clientAuth,emailProtection,1.2.643.3.7.8.1", "-out", with_usage}));
  ASSERT_EQ(made.exit_code, 0) << made.output;

  std::string pem = testsupport::ReadBytes(with_usage);
  void* context = MP_GetCertificateContext(nullptr, pem.c_str(), static_cast<int>(pem.size()));
  ASSERT_NE(context, nullptr);
  std::vector<std::string> usages;
  int index = 0;
  void* value = nullptr;
  int length = 0;
  int status = 0;
  // Each successful call returns one usage as a block and advances index; the usages come back in
  // the order they were written into the extension.
  while ((status = MP_GetCertificateContextParam(context, MP_PARAM_EXTENDED_KEY_USAGE, &index, &value, &length)) == 0) {
    usages.push_back(TakeBlock(value, length));
  }
  // The walk ends on 206 once index has passed the last usage.
  EXPECT_EQ(status, 206);
  EXPECT_EQ(usages, (std::vector<std::string>{"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.4", "1.2.643.3.7.8.1"}));
  MP_FreeCertificateContext(context);

  void* without = MP_GetCertificateContext(nullptr, certificate_.c_str(), 0);
  // index is reset because the loop left it past the end.
  index = 0;
  // A certificate without the extension gives 205 at once, which tells a missing extension apart
  // from the end of the list.
  EXPECT_EQ(MP_GetCertificateContextParam(without, MP_PARAM_EXTENDED_KEY_USAGE, &index, &value, &length), 205);
  MP_FreeCertificateContext(without);
}

}  // namespace
}  // namespace mespro_test
