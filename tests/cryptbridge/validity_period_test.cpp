// The validity check of a certificate file: before, within and after its
// period, the warning of its last days, the setting that switches the check off.
#include "bridge_fixture.h"
#include "test_certificates.h"

namespace bridgetest {
namespace {

// result is 1 for a valid certificate and 0 otherwise; an empty message means no warning is
// expected.
struct ValidityCase {
  const char* name;
  long fromDays, toDays;  // the certificate's period, relative to now
  std::int32_t warningDays;
  std::int32_t result;
  std::string english;
  std::string russian;
};

class ValidityPeriodTest : public BridgeTest, public testing::WithParamInterface<ValidityCase> {};

TEST_P(ValidityPeriodTest, ResultAndMessageInEitherLanguage) {
  const ValidityCase& check = GetParam();
  // Each case gets a fresh certificate, checked once per language.
  const std::string certificate = CertificateValidBetween(check.fromDays, check.toDays).file;
  for (const auto& [language, expected] : {std::pair{kEnglish, check.english}, std::pair{kRussian, check.russian}}) {
    // The provider is started and stopped around each language, so the message comes in that
    // language.
    Start(language);
    EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_CheckCertificateValidityPeriod)(certificate.c_str(), check.warningDays,
                                                                          err_.text, err_.size()),
              check.result);
    EXPECT_EQ(err_.str(), expected);
    Stop();
  }
}

// A certificate issued for 6 days has 5 whole days left.
INSTANTIATE_TEST_SUITE_P(
    Period, ValidityPeriodTest,
    testing::Values(
        ValidityCase{"NotYetValid", 2, 30, 5, 0,
                     "The period of validity for Your digital signature certificate not begin.",
                     Cp1251("Начало срока действия Вашего сертификата Электронно-Цифровой Подписи (ЭП) еще не "
                            "наступило.")},
        ValidityCase{"Expired", -30, -1, 5, 0,
                     "The period of validity for Your digital signature certificate was expired.",
                     Cp1251("Срок действия Вашего сертификата Электронно-Цифровой Подписи (ЭП) истек.")},
        ValidityCase{"FiveDaysLeftWarnedAtFive", -1, 6, 5, 1,
                     "The period of validity for Your digital signature certificate expired in 5 days.",
                     Cp1251("Срок действия Вашего сертификата Электронно-Цифровой Подписи (ЭП) истекает. Осталось "
                            "дней: 5.")},
        ValidityCase{"FiveDaysLeftNotWarnedAtFour", -1, 6, 4, 1, "", ""},
        ValidityCase{"LessThanADayLeft", -1, 1, 3, 1,
                     "The period of validity for Your digital signature certificate expired in 0 days.",
                     Cp1251("Срок действия Вашего сертификата Электронно-Цифровой Подписи (ЭП) истекает. Осталось "
                            "дней: 0.")},
        ValidityCase{"LongValid", -1, 365, 30, 1, "", ""}),
    [](const testing::TestParamInfo<ValidityCase>& info) { return info.param.name; });

using ValidityCheckTest = BridgeTest;

TEST_F(ValidityCheckTest, SwitchedOffInTheSettingsEveryFileIsValid) {
  // Written before Start, so the setting is read when the provider starts.
  WriteSettings("[signal_com_message_pro_common_settings]\ncheck_certs_expiry=0\n");
  Start();
  auto check = BRIDGE_FUNCTION(*this, CPAPI_CheckCertificateValidityPeriod);
  // Both an expired certificate and a file that does not exist pass with no message.
  for (const std::string& file : {CertificateValidBetween(-30, -1).file, dir_.File("missing.cer")}) {
    EXPECT_EQ(check(file.c_str(), 5, err_.text, err_.size()), 1) << file;
    EXPECT_EQ(err_.str(), "");
  }
}

TEST_F(ValidityCheckTest, AFileWithoutCertificateIsReportedAsUnreadable) {
  Start();
  const std::string damaged = dir_.File("damaged.cer");
  // Plain text rather than a certificate; the message quotes the full path.
  testsupport::WriteBytes(damaged, "not a certificate");
  EXPECT_EQ(BRIDGE_FUNCTION(*this, CPAPI_CheckCertificateValidityPeriod)(damaged.c_str(), 5, err_.text, err_.size()),
            0);
  EXPECT_EQ(err_.str(), "Can't read content for file \"" + damaged + "\"");
}

}  // namespace
}  // namespace bridgetest
