// Certificate information through the module's further exports: the names,
// serial number, key algorithm and validity of certificates that the openssl
// command line made, the records the caller passes, and bad input.
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "bridge_fixture.h"
#include "test_certificates.h"

namespace bridgetest {
namespace {

// The eight texts of the CertificateInfo extension.
struct ExtensionTexts {
  // Expected texts in the extension's field order. For Gost512 the locality is only the first 63
  // characters of Locality(), the most the record is expected to keep.
  std::string commonName, emailAddress, organization, organizationalUnit, title, locality, stateOrProvince, country;
};

using NameAttributes = std::vector<std::pair<std::string, std::string>>;

struct KnownCertificate {
  const char* name;
  // Builds or returns the certificate only when a test asks for it.
  const CliCertificate& (*made)();
  ExtensionTexts extension;
  // Pairs of OID text and value, compared in the exact order the second record lists them.
  NameAttributes attributes;  // of the subject, in order
};

std::vector<KnownCertificate> KnownCertificates() {
  // The common name is expected in Windows-1251 both in the extension and in the name attributes;
  // the other Gost512 texts are compared as they are.
  const std::string commonName = Cp1251(kCommonName);
  return {
      {"Gost512",
       &Gost512Certificate,
       {commonName, kEmailAddress, kOrganization, kOrganizationalUnit, kTitle, Locality().substr(0, 63),
        kStateOrProvince, kCountry},
       {{"2.5.4.6", kCountry},
        {"2.5.4.8", kStateOrProvince},
        {"2.5.4.7", Locality()},
        {"2.5.4.10", kOrganization},
        {"2.5.4.11", kOrganizationalUnit},
        {"2.5.4.12", kTitle},
        {"2.5.4.3", commonName},
        {"1.2.840.113549.1.9.1", kEmailAddress}}},
      {"Gost256",
       &Gost256Certificate,
       {"GOST 256 user", "", "Test Organization", "", "", "", "", "RU"},
       {{"2.5.4.6", "RU"}, {"2.5.4.10", "Test Organization"}, {"2.5.4.3", "GOST 256 user"}}},
      {"Rsa",
       &RsaCertificate,
       {"RSA user", "", "Test Organization", "", "", "", "", "RU"},
       {{"2.5.4.6", "RU"}, {"2.5.4.10", "Test Organization"}, {"2.5.4.3", "RSA user"}}},
  };
}

// Joins the two 32-bit halves, high first: high 1 and low 2 give 0x100000002.
FileTimeValue ValueOf(const CertificateFileTime& time) { return (FileTimeValue{time.high} << 32) | time.low; }

class KnownCertificateTest : public BridgeTest, public testing::WithParamInterface<KnownCertificate> {
 protected:
  // Each test of this suite starts the dispatcher and the provider in English, reading the
  // settings file.
  void SetUp() override { Start(); }

  // Copies the text and then frees it through the provider. A null pointer becomes "<null>", so a
  // missing text fails the comparison instead of crashing the test.
  std::string Taken(char* text) {
    std::string taken = text != nullptr ? text : "<null>";
    if (text != nullptr) FreeMemory(text);
    return taken;
  }
};

TEST_P(KnownCertificateTest, TextsOfTheFileAreItsNamesSerialAndDates) {
  const CliCertificate& certificate = GetParam().made();
  const CertificateValidity validity = ValidityOf(certificate.file);
  char *issuer = nullptr, *subject = nullptr, *serial = nullptr, *from = nullptr, *to = nullptr;

  // Each of the five out-pointers receives its own block, and Taken frees each one.
  ASSERT_EQ(BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfo)(certificate.file.c_str(), &issuer, &subject, &serial,
                                                             &from, &to, err_.text, err_.size()),
            1)
      << err_.str();

  EXPECT_EQ(Taken(issuer), CliCa().subject);
  EXPECT_EQ(Taken(subject), certificate.subject);
  EXPECT_EQ(Taken(serial), certificate.serial);
  EXPECT_EQ(Taken(from), validity.fromText);
  EXPECT_EQ(Taken(to), validity.toText);
  // A successful call leaves the error buffer empty.
  EXPECT_EQ(err_.str(), "");
}

TEST_P(KnownCertificateTest, ExtendedRecordHoldsTheTextsValidityAndTheEightSubjectTexts) {
  const KnownCertificate& known = GetParam();
  const CliCertificate& certificate = known.made();
  const CertificateValidity validity = ValidityOf(certificate.file);
  CertificateInfo info{};
  // The record tag asks for the extended record and the extension tag for the extension;
  // ExtensionIsFilledOnlyWhenBothTagsAskForIt shows both are needed.
  info.tag = kCertificateInfoExtendedTag;
  info.extension.tag = kCertificateInfoExtensionTag;

  ASSERT_EQ(BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx)(certificate.file.c_str(), &info, err_.text,
                                                               err_.size()),
            1)
      << err_.str();

  EXPECT_STREQ(info.serialNumber, certificate.serial.c_str());
  EXPECT_STREQ(info.issuer, CliCa().subject.c_str());
  EXPECT_STREQ(info.subject, certificate.subject.c_str());
  EXPECT_STREQ(info.publicKeyAlgorithm, certificate.keyAlgorithm.c_str());
  EXPECT_EQ(ValueOf(info.validFrom), validity.from);
  EXPECT_EQ(ValueOf(info.validTo), validity.to);
  const CertificateInfoExtension& extension = info.extension;
  EXPECT_EQ(extension.tag, kCertificateInfoExtensionTag);
  const ExtensionTexts& expected = known.extension;
  EXPECT_EQ(extension.commonName, expected.commonName);
  EXPECT_EQ(extension.emailAddress, expected.emailAddress);
  EXPECT_EQ(extension.organization, expected.organization);
  EXPECT_EQ(extension.organizationalUnit, expected.organizationalUnit);
  EXPECT_EQ(extension.title, expected.title);
  EXPECT_EQ(extension.locality, expected.locality);
  EXPECT_EQ(extension.stateOrProvince, expected.stateOrProvince);
  EXPECT_EQ(extension.country, expected.country);

  // Freeing resets the record's text pointers to null, and the loop below checks four of them.
  ASSERT_EQ(BRIDGE_FUNCTION(*this, CPAPI_FreeCertificateInfo)(&info, err_.text, err_.size()), 1);
  for (const void* released : {static_cast<const void*>(info.serialNumber), static_cast<const void*>(info.issuer),
                               static_cast<const void*>(info.subject),
                               static_cast<const void*>(info.publicKeyAlgorithm)}) {
    EXPECT_EQ(released, nullptr);
  }
}

TEST_P(KnownCertificateTest, SecondRecordListsTheSubjectNameAttributes) {
  const KnownCertificate& known = GetParam();
  const CliCertificate& certificate = known.made();
  const CertificateValidity validity = ValidityOf(certificate.file);
  // No tag is set here: the call writes kCertificateInfo2Tag into the record itself.
  CertificateInfo2 info{};

  ASSERT_EQ(BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx2)(certificate.file.c_str(), &info, err_.text,
                                                                err_.size()),
            1)
      << err_.str();

  EXPECT_EQ(info.tag, kCertificateInfo2Tag);
  EXPECT_EQ(Taken(info.serialNumber), certificate.serial);
  EXPECT_EQ(Taken(info.subject), certificate.subject);
  EXPECT_EQ(Taken(info.issuer), CliCa().subject);
  EXPECT_EQ(Taken(info.publicKeyAlgorithm), certificate.keyAlgorithm);
  EXPECT_EQ(ValueOf(info.validFrom), validity.from);
  EXPECT_EQ(ValueOf(info.validTo), validity.to);
  NameAttributes attributes;
  for (int i = 0; i < info.nameAttributeCount; ++i) {
    attributes.emplace_back(info.nameAttributes[i].oid, info.nameAttributes[i].value);
  }
  EXPECT_EQ(attributes, known.attributes);
  // Only the attribute array is released here; the oid and value texts are copied into the pairs
  // above before this.
  FreeMemory(info.nameAttributes);
}

// The parameter's name becomes the test name's suffix, such as ".../Rsa".
INSTANTIATE_TEST_SUITE_P(Certificate, KnownCertificateTest, testing::ValuesIn(KnownCertificates()),
                         [](const testing::TestParamInfo<KnownCertificate>& info) { return info.param.name; });

using CertificateRecordTest = BridgeTest;

TEST_F(CertificateRecordTest, ExtensionIsFilledOnlyWhenBothTagsAskForIt) {
  Start();
  auto getInfo = BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx);
  auto freeInfo = BRIDGE_FUNCTION(*this, CPAPI_FreeCertificateInfo);
  const std::string file = Gost256Certificate().file;
  // The first pair has only a plain record tag, and the second an extended record tag with a zero
  // extension tag. In neither case may the extension be filled.
  for (const auto& [recordTag, extensionTag] : {std::pair{kCertificateInfoTag, kCertificateInfoExtensionTag},
                                                std::pair{kCertificateInfoExtendedTag, 0}}) {
    CertificateInfo info{};
    // Fills the extension with 0xAB, so that any byte the call writes after the tag shows up.
    std::memset(&info.extension, 0xAB, sizeof info.extension);
    info.tag = recordTag;
    info.extension.tag = extensionTag;
    ASSERT_EQ(getInfo(file.c_str(), &info, err_.text, err_.size()), 1) << err_.str();
    EXPECT_STREQ(info.serialNumber, "0A0B0C");
    // Starts past the tag, which the test wrote itself.
    for (std::size_t i = sizeof info.extension.tag; i < sizeof info.extension; ++i) {
      ASSERT_EQ(reinterpret_cast<const unsigned char*>(&info.extension)[i], 0xAB) << "record tag " << recordTag;
    }
    EXPECT_EQ(freeInfo(&info, err_.text, err_.size()), 1);
  }
}

TEST_F(CertificateRecordTest, RecordFilledAgainTakesTheTextsOfTheSecondCertificate) {
  Start();
  auto getInfo = BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx);
  CertificateInfo info{};
  info.tag = kCertificateInfoTag;
  ASSERT_EQ(getInfo(Gost512Certificate().file.c_str(), &info, err_.text, err_.size()), 1) << err_.str();
  ASSERT_EQ(getInfo(RsaCertificate().file.c_str(), &info, err_.text, err_.size()), 1) << err_.str();

  EXPECT_STREQ(info.subject, RsaCertificate().subject.c_str());
  EXPECT_STREQ(info.serialNumber, RsaCertificate().serial.c_str());
  EXPECT_STREQ(info.publicKeyAlgorithm, "rsaEncryption");
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_FreeCertificateInfo)(&info, err_.text, err_.size()), 1);
}

TEST_F(CertificateRecordTest, RecordsWithoutTheirTagAreRefused) {
  Start();
  auto getInfo = BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx);
  auto freeInfo = BRIDGE_FUNCTION(*this, CPAPI_FreeCertificateInfo);
  const std::string file = Gost256Certificate().file;
  CertificateInfo untagged{};
  CertificateInfo otherTag{};
  otherTag.tag = kCertificateInfo2Tag;
  // A null record, a record with tag zero and a record with the other structure's tag are each
  // refused by both get and free, with the same message.
  for (CertificateInfo* record : {static_cast<CertificateInfo*>(nullptr), &untagged, &otherTag}) {
    err_ = {};
    EXPECT_EQ(getInfo(file.c_str(), record, err_.text, err_.size()), 0);
    EXPECT_EQ(err_.str(), "Wrong format for input data");
    err_ = {};
    EXPECT_EQ(freeInfo(record, err_.text, err_.size()), 0);
    EXPECT_EQ(err_.str(), "Wrong format for input data");
  }
  // The refused record is left as it was.
  EXPECT_EQ(untagged.serialNumber, nullptr);
  CertificateInfo2 second{};
  // A zeroed CertificateInfo2 carries no tag, so freeing it is refused too. GetCertificateInfoEx2
  // also refuses a null record and an empty file name.
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_FreeCertificateInfoEx)(&second, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), "Wrong format for input data");
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx2)(file.c_str(), nullptr, err_.text, err_.size()), 0);
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx2)("", &second, err_.text, err_.size()), 0);
}

// Files that hold no certificate: missing, empty, damaged.
struct UnreadableFile {
  const char* name;
  // With no content, SetUp writes no file at all.
  std::optional<std::string> content;  // none: the file does not exist
};

class UnreadableCertificateTest : public BridgeTest, public testing::WithParamInterface<UnreadableFile> {
 protected:
  void SetUp() override {
    // No Start here: the language test starts and stops the provider once per language.
    if (GetParam().content) testsupport::WriteBytes(file_, *GetParam().content);
  }
  const std::string file_ = dir_.File("certificate.cer");
};

TEST_P(UnreadableCertificateTest, ExtendedInformationNamesTheFileInTheCallersLanguage) {
  for (const auto& [language, format] : {std::pair{kEnglish, std::string("Can't read content for file \"%s\"")},
                                         std::pair{kRussian, Cp1251("Не удалось прочитать содержимое файла \"%s\"")}}) {
    Start(language);
    CertificateInfo info{};
    info.tag = kCertificateInfoExtendedTag;
    EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx)(file_.c_str(), &info, err_.text, err_.size()), 0);
    // The file path replaces the single "%s", so the English case expects: Can't read content for
    // file "<path>".
    EXPECT_EQ(err_.str(), format.substr(0, format.find("%s")) + file_ + format.substr(format.find("%s") + 2));
    EXPECT_EQ(info.subject, nullptr);
    // The next Start then initializes both the dispatcher and the provider again in the next
    // language.
    Stop();
  }
}

TEST_P(UnreadableCertificateTest, TextsOfTheFileLeaveTheCallersPointersAsTheyWere) {
  Start();
  char* texts[5] = {};
  const std::int32_t read = BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfo)(
      file_.c_str(), &texts[0], &texts[1], &texts[2], &texts[3], &texts[4], err_.text, err_.size());
  // A file that cannot be read at all is reported; bytes that are no certificate just give no texts.
  EXPECT_EQ(read, GetParam().content ? 1 : 0);
  EXPECT_EQ(err_.str(), GetParam().content ? "" : "Can't read content for file \"" + file_ + "\"");
  // Whether the call succeeds or fails, it sets none of the five pointers.
  for (char* text : texts) EXPECT_EQ(text, nullptr);

  CertificateInfo2 info{};
  // Unlike GetCertificateInfo, this call fails for all four files, the empty and damaged ones
  // included.
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx2)(file_.c_str(), &info, err_.text, err_.size()), 0);
  EXPECT_EQ(info.subject, nullptr);
  EXPECT_EQ(info.nameAttributes, nullptr);
}

// Four files: a missing one, an empty one, a PEM header with no end line, and a few raw bytes.
INSTANTIATE_TEST_SUITE_P(File, UnreadableCertificateTest,
                         testing::Values(UnreadableFile{"Missing", std::nullopt}, UnreadableFile{"Empty", ""},
                                         UnreadableFile{"Damaged", "-----BEGIN CERTIFICATE-----\nMIIBkTCB+wIJ\n"},
                                         UnreadableFile{"Binary", std::string("\x30\x82\x01\x00\x00\xff", 6)}),
                         [](const testing::TestParamInfo<UnreadableFile>& info) { return info.param.name; });

TEST_F(CertificateRecordTest, MessagesAreCutToTheCallersBufferAndAlwaysEnded) {
  Start();
  auto getInfo = BRIDGE_FUNCTION(*this, CPAPI_GetCertificateInfoEx);
  const std::string missing = dir_.File("missing.cer");
  CertificateInfo info{};
  info.tag = kCertificateInfoTag;
  // Length 1 gives "", length 2 gives "C" and length 12 gives "Can't read ". The terminator takes
  // the last byte of the given length.
  for (const std::int32_t length : {1, 2, 12}) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(getInfo(missing.c_str(), &info, buffer, length), 0);
    EXPECT_EQ(std::string(buffer), std::string("Can't read content").substr(0, length - 1));
    // The byte right after the given length stays '#', so nothing is written beyond the caller's
    // length.
    EXPECT_EQ(buffer[length], '#') << "length " << length;
  }
  // A null buffer with a nonzero length gives the failure result without writing any message.
  EXPECT_EQ(getInfo(missing.c_str(), &info, nullptr, 100), 0);
  char untouched[4] = "###";
  // With a zero length nothing is written, not even a terminator.
  EXPECT_EQ(getInfo(missing.c_str(), &info, untouched, 0), 0);
  EXPECT_STREQ(untouched, "###");
}

TEST_F(CertificateRecordTest, ExtendedKeyUsageIsFoundByItsOid) {
  Start();
  auto hasUsage = BRIDGE_FUNCTION(*this, CheckCertExtensionFor_EXT_KEY_USAGE_OID);
  const std::string withUsage = Gost512Certificate().file;
  EXPECT_EQ(hasUsage(withUsage.c_str(), kClientAuthentication, err_.text, err_.size()), 1) << err_.str();
  EXPECT_EQ(hasUsage(withUsage.c_str(), kEmailProtection, err_.text, err_.size()), 1) << err_.str();
  // An OID missing from a certificate that has the extension gives 0 without a message. A
  // certificate without the extension gives the message checked below.
  EXPECT_EQ(hasUsage(withUsage.c_str(), "1.3.6.1.5.5.7.3.1", err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), "");
  // A null OID gives 0 as well.
  EXPECT_EQ(hasUsage(withUsage.c_str(), nullptr, err_.text, err_.size()), 0);

  EXPECT_EQ(hasUsage(Gost256Certificate().file.c_str(), kClientAuthentication, err_.text, err_.size()), 0);
  EXPECT_EQ(err_.str(), "The given extension was not found in the certificate");
}

}  // namespace
}  // namespace bridgetest
