// The provider's settings: the move of an old layout, written as a Windows
// install writes it, into the current sections, and the reading of the result.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "compat/profile.h"
#include "compat/text1251.h"
#include "cryptbridge/frame/settings_load.h"
#include "temp_dir.h"

namespace cryptbridge {
namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The old layout as an older Windows install leaves it: Windows-1251 bytes, CRLF line ends, a
// leading comment line, and keys spread over sections that migration is expected to empty. The
// Cyrillic paths check that the encoding survives the rewrite.
const std::string kOldLayout = compat::Utf8ToCp1251(
    "; written by the settings dialog\r\n"
    "[SignalComCommonSettings]\r\n"
    "DefaultSymmetricCipherAlgorithm=RUS-GAMMAR\r\n"
    "\r\n"
    "[key carrier settings]\r\n"
    "usage_mode=1\r\n"
    "pse_path=keys\\pse1\r\n"
    "pse_private_keys_path=.\\privkeys\r\n"
    "\r\n"
    "[common settings]\r\n"
    "show_diagnostics=1\r\n"
    "use_certificate_serial_number_instead_of_subject=1\r\n"
    "input_data_format=format_pem\r\n"
    "output_data_format=FORMAT_UNKNOWN\r\n"
    "certificates_path=D:\\Сертификаты\r\n"
    "crl_path=\r\n"
    "ca_path=D:\\УЦ\r\n"
    "\r\n"
    "[chiper settings]\r\n"
    "cipher_cert=old.cer\r\n"
    "\r\n"
    "[sign settings]\r\n"
    "hash_algorithm=GOST\r\n"
    "init_sign_context=0\r\n"
    "sign_certificate_file=my.cer\r\n"
    "\r\n"
    "[signal_com_message_pro_common_settings]\r\n"
    "CRLs_path=E:\\crl\r\n"
    "n_days_to_check_certs_expiry=31\r\n"
    "\r\n"
    "[log_enable]\r\n"
    "log_enable=0\r\n");

// Base directory that relative carrier paths are resolved against; the test expects ".\\privkeys"
// to become "/srv/base/privkeys".
constexpr char kBase[] = "/srv/base";

// Each test gets a fresh temporary directory, and SetUp fills its settings file with kOldLayout
// before the test body runs.
class SettingsMigration : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(path, kOldLayout); }

  // Runs migration and loading over the fixture's file and returns what was read; keepApproach is
  // false unless a test asks otherwise.
  ProviderSettings Migrate(bool keepApproach = false) {
    ProviderSettings settings;
    MigrateAndLoadSettings(SettingsFile(path), settings, kBase, keepApproach);
    return settings;
  }

  // Reads a key straight from the rewritten file; "<absent>" marks a missing key so it can be told
  // apart from a key that is present with an empty value.
  std::string Value(const char* section, const char* key) {
    return compat::GetPrivateProfileString(section, key, "<absent>", path);
  }

  // dir must be declared before path, because members are initialized in declaration order and
  // path is built from dir.File.
  TempDir dir;
  std::string path = dir.File("cryptbridge.ini");
};

TEST_F(SettingsMigration, MovesEveryOldKeyAndReadsTheResult) {
  const ProviderSettings settings = Migrate();

  EXPECT_EQ(settings.cipherAlgorithm, "RUS-GAMMAR");
  EXPECT_EQ(settings.hashAlgorithm, "");  // absent keys read empty once the settings are loaded
  EXPECT_EQ(settings.newKeyAlgorithm, "");
  // The relative pse_path is put under kBase with its separators turned to slashes and a trailing
  // backslash kept, as this expectation spells out.
  EXPECT_EQ(settings.defaultPsePath, "/srv/base/keys/pse1\\");
  EXPECT_EQ(settings.privateKeysDirectory, "/srv/base/privkeys");
  EXPECT_EQ(settings.useSerialNumber, 1);
  EXPECT_EQ(settings.inputFormat, kFormatPem);
  // The old output format FORMAT_UNKNOWN is read as kFormatAsn1, and it is written back as
  // FORMAT_ASN1 below.
  EXPECT_EQ(settings.outputFormat, kFormatAsn1);
  EXPECT_EQ(settings.certificatesDirectory, compat::Utf8ToCp1251("D:\\Сертификаты"));
  EXPECT_EQ(settings.caDirectory, compat::Utf8ToCp1251("D:\\УЦ"));
  EXPECT_EQ(settings.crlDirectory, "E:\\crl");
  // 31 days lies outside the accepted 3 to 30, so the default of 5 is read (see WarningDays).
  EXPECT_EQ(settings.expiryWarningDays, 5);
  EXPECT_EQ(settings.checkExpiry, 1);
  // With keepApproach false and no approach key in the old layout, loading yields the specialized
  // storage approach with storage validation on.
  EXPECT_EQ(settings.certificateApproach, kSpecializedStorage);
  EXPECT_TRUE(settings.storageValidation);
  EXPECT_EQ(settings.defaultSignCertificate, "my.cer");

  // Each old section survives at most as an empty header: all of its keys have moved, so reading
  // the section gives nothing.
  for (const char* section : {"key carrier settings", "common settings", "chiper settings", "sign settings"}) {
    EXPECT_TRUE(compat::GetPrivateProfileSection(section, path).empty()) << section;
  }
  EXPECT_EQ(Value(kCommonSection, "pse_private_keys_path"), ".\\privkeys");
  EXPECT_EQ(Value(kCommonSection, "use_certificate_serial_number_instead_of_subject"), "1");
  // The lower-case format name from the old layout is stored in upper case.
  EXPECT_EQ(Value(kCommonSection, "input_data_format"), "FORMAT_PEM");
  EXPECT_EQ(Value(kCommonSection, "output_data_format"), "FORMAT_ASN1");
  EXPECT_EQ(Value(kCommonSection, "certificates_path"), compat::Utf8ToCp1251("D:\\Сертификаты"));
  EXPECT_EQ(Value(kCommonSection, "CAs_path"), compat::Utf8ToCp1251("D:\\УЦ"));
  EXPECT_EQ(Value(kCommonSection, "CRLs_path"), "E:\\crl");
  EXPECT_EQ(Value(kSignSection, "sign_cert_file_name"), "my.cer");
  EXPECT_EQ(Value(kCommonSection, "use_certificate_serial_number_instead_of_subject"), "1");
  EXPECT_EQ(Value("log_enable", "log_enable"), "0");

  const std::string migrated = ReadBytes(path);
  EXPECT_NE(migrated.find("; written by the settings dialog\r\n"), std::string::npos);
  // "[log_enable]" is 12 characters long, so with a CRLF end '\r' sits at offset 12 from the
  // header and '\n' at 13. A bare LF would sit at 12.
  EXPECT_EQ(migrated.find('\n', migrated.find("[log_enable]")), migrated.find("[log_enable]") + 13)
      << "lines keep their CRLF ends";
  // The first migration saves the untouched original next to the file under a ".sav" suffix.
  EXPECT_EQ(ReadBytes(path + ".sav"), kOldLayout);
}

TEST_F(SettingsMigration, SecondRunReadsTheSameAndKeepsTheFirstCopy) {
  const ProviderSettings first = Migrate();
  const std::string afterFirst = ReadBytes(path);
  // Overwriting the backup shows whether a second run writes it again.
  WriteBytes(path + ".sav", "kept");

  const ProviderSettings second = Migrate();

  // The second run finds nothing old left to move, so the file stays byte for byte as the first
  // run left it.
  EXPECT_EQ(ReadBytes(path), afterFirst);
  EXPECT_EQ(ReadBytes(path + ".sav"), "kept");
  EXPECT_EQ(second.inputFormat, first.inputFormat);
  EXPECT_EQ(second.useSerialNumber, first.useSerialNumber);
  EXPECT_EQ(second.certificatesDirectory, first.certificatesDirectory);
  EXPECT_EQ(second.caDirectory, first.caDirectory);
  EXPECT_EQ(second.crlDirectory, first.crlDirectory);
  // Only the old layout carried these.
  EXPECT_EQ(second.defaultPsePath, "");
  EXPECT_EQ(second.defaultSignCertificate, "");
}

TEST_F(SettingsMigration, ReadOnlyFileIsReadAndLeftAsItWas) {
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);

  // Nothing can be moved, yet the settings are still read from the old sections.
  const ProviderSettings settings = Migrate();

  EXPECT_EQ(ReadBytes(path), kOldLayout);
  EXPECT_EQ(settings.inputFormat, kFormatPem);
  EXPECT_EQ(settings.certificatesDirectory, compat::Utf8ToCp1251("D:\\Сертификаты"));
  EXPECT_EQ(settings.defaultSignCertificate, "my.cer");
}

TEST_F(SettingsMigration, ApproachIsKeptOnceAStoreExists) {
  // An approach key written into the common section before migration: "0" reads as kDirectLoading.
  compat::WritePrivateProfileString(kCommonSection, "cert_operation_approach", "0", path);
  EXPECT_EQ(Migrate().certificateApproach, kDirectLoading);
  compat::WritePrivateProfileString(kCommonSection, "cert_operation_approach", "1", path);
  // With keepApproach set, a stored "1" still reads as kDirectLoading.
  EXPECT_EQ(Migrate(true).certificateApproach, kDirectLoading) << "the default of a store not yet made";
}

struct NumberCase {
  const char* written;
  int expectedDays;
};

class WarningDays : public ::testing::TestWithParam<NumberCase> {};

// The file holds only the section with the days key, so no old layout is involved and every other
// key keeps its default.
TEST_P(WarningDays, OutsideThreeToThirtyReadsFive) {
  TempDir dir;
  const std::string path = dir.File("cryptbridge.ini");
  WriteBytes(path, std::string("[signal_com_message_pro_common_settings]\r\nn_days_to_check_certs_expiry=") +
                       GetParam().written + "\r\n");
  ProviderSettings settings;
  MigrateAndLoadSettings(SettingsFile(path), settings, kBase, false);
  EXPECT_EQ(settings.expiryWarningDays, GetParam().expectedDays);
}

// The bounds are inclusive: 3 and 30 are kept. 2 and 31, just outside, fall back to 5, as do a
// negative number, a non-number and blanks.
INSTANTIATE_TEST_SUITE_P(Table, WarningDays,
                         ::testing::Values(NumberCase{"2", 5}, NumberCase{"3", 3}, NumberCase{"30", 30},
                                           NumberCase{"31", 5}, NumberCase{"-7", 5}, NumberCase{"x", 5},
                                           NumberCase{"  ", 5}));

// Matching ignores case. Names other than the PEM and ASN.1 ones, and the empty string, give
// kFormatUnknown.
TEST(DataFormatNames, AreReadInAnyCase) {
  EXPECT_EQ(ParseDataFormat("format_pem"), kFormatPem);
  EXPECT_EQ(ParseDataFormat("Format_Asn1"), kFormatAsn1);
  EXPECT_EQ(ParseDataFormat("FORMAT_DER"), kFormatUnknown);
  EXPECT_EQ(ParseDataFormat(""), kFormatUnknown);
}

}  // namespace
}  // namespace cryptbridge
