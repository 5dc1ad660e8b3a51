// A context speaks the language it is made in when the provider has that
// language; otherwise it speaks the provider's. Its texts are Windows-1251.
#include <functional>

#include "context_fixture.h"

namespace contexttest {
namespace {

using hubtest::kEnglish;
using hubtest::kRussian;
using hubtest::Language;

// Expected refusals in UTF-8; the test converts them with Cp1251 before comparing, since err_
// holds the provider's Windows-1251 text.
struct Spoken {
  const char* certificateNotSet;  // UTF-8
  const char* notThisContext;
};

constexpr Spoken kEnglishTexts{
    "Cipher key certificate file name was not set. Check current cipher settings.",
    "Wrong input data - can not use context for digital signature generation"};
constexpr Spoken kRussianTexts{
    "Не указано имя файла с сертификатом ключа шифрования. Проверьте текущие настройки шифрования.",
    "Неверные входные параметры - указан контекст, не предназначенный для создания ЭП"};

// provider goes to StartProvider, requested to MakeContext, and taken is the triple the context
// header must hold.
struct LanguageCase {
  const char* name;
  Language provider;
  Language requested;
  Language taken;  // as the context records it
  Spoken texts;
};

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.name; }

class ContextLanguage : public ContextTest, public testing::WithParamInterface<LanguageCase> {
 protected:
  // The provider starts in the case's language, which the requested one must override or fall back
  // to.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProvider("RUS-GAMMAR", "", GetParam().provider)); }
};

TEST_P(ContextLanguage, SpeaksInItsMakingAndItsUse) {
  const LanguageCase& c = GetParam();
  // No cipher certificate is configured, so the encryption making is refused, in the language
  // under test.
  EXPECT_EQ(MakeContext({.usage = kUsageEncrypt, .language = c.requested}), nullptr);
  EXPECT_EQ(err_.str(), Cp1251(c.texts.certificateNotSet));

  // A checking context needs no settings and is made, giving a header to inspect.
  CpdCryptoContext checking = MakeContext({.usage = kUsageCheck, .language = c.requested});
  ASSERT_NE(checking, nullptr) << err_.str();
  // The handle points at a MessageContext, whose header records the language taken.
  const ContextHeader& header = static_cast<const MessageContext*>(checking)->header;
  EXPECT_EQ(header.primaryLanguage, c.taken.primary);
  EXPECT_EQ(header.subLanguage, c.taken.sub);
  EXPECT_EQ(header.resourceSubLanguage, c.taken.resourceSub);
  std::string output;
  // Encrypting with a checking context is refused, and that later refusal must still speak the
  // context's language.
  EXPECT_EQ(Encrypt(checking, "data", output), kCpdStatusFailed);
  EXPECT_EQ(err_.str(), Cp1251(c.texts.notThisContext));
}

// Traced: a Russian provider asked for {9, 1, 0xFFFF} takes English, asked for {9, 1, 2} or {0x07,
// 1, 1} keeps Russian; an English provider asked for kProviderLanguage keeps English.
INSTANTIATE_TEST_SUITE_P(
    Languages, ContextLanguage,
    testing::Values(LanguageCase{"RussianOfAnEnglishProvider", kEnglish, kRussian, kRussian, kRussianTexts},
                    LanguageCase{"EnglishOfARussianProvider", kRussian, kEnglish, kEnglish, kEnglishTexts},
                    LanguageCase{"AnyResourceSubLanguage", kRussian, {9, 1, 0xFFFF}, kEnglish, kEnglishTexts},
                    LanguageCase{"OneTheModuleLacks", kRussian, {0x07, 1, 1}, kRussian, kRussianTexts},
                    LanguageCase{"OtherResourceSubLanguage", kRussian, {9, 1, 2}, kRussian, kRussianTexts},
                    LanguageCase{"TheProvidersOwn", kEnglish, kProviderLanguage, kEnglish, kEnglishTexts}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

// The provider's shared checks and Message-PRO's statuses that a making runs
// into speak the context's language as well, not the provider's.
class SharedChecks;

// arrange prepares the fixture and returns the expected refusal in UTF-8.
struct SharedCheckCase {
  const char* name;
  std::uint32_t usage;
  std::function<std::string(SharedChecks&)> arrange;  // the refusal, UTF-8
};

void PrintTo(const SharedCheckCase& c, std::ostream* out) { *out << c.name; }

// Public, with using-declarations, so that the case lambdas outside the class can reach protected
// helpers.
class SharedChecks : public ContextTest, public testing::WithParamInterface<SharedCheckCase> {
 public:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProvider()); }

  // For the cases' arrangements.
  using ContextTest::Ca;
  using ContextTest::Carrier;
  using ContextTest::ConfigureEncryption;
  using ContextTest::ConfigureSigning;
  using ContextTest::SetSetting;
  std::string Folder() const { return dir_.path().string(); }
  // Queues one answer for the next dialog shown.
  void Answer(std::string_view action) { dialogs_.Queue({action}); }
};

TEST_P(SharedChecks, SpeakTheContextsLanguage) {
  const std::string refusal = GetParam().arrange(*this);
  // Each making asks for Russian on a provider started in English.
  EXPECT_EQ(MakeContext({.usage = GetParam().usage, .language = kRussian}), nullptr);
  EXPECT_EQ(err_.str(), Cp1251(refusal));
}

INSTANTIATE_TEST_SUITE_P(
    InRussian, SharedChecks,
    testing::Values(
        SharedCheckCase{"ExpiredCertificate", kUsageEncrypt,
                        [](SharedChecks& t) {
                          // The certificate is issued with the window {-30, -1}; the expected
                          // refusal is the expired-certificate one.
                          t.ConfigureEncryption(
                              testpki::Issue(t.Ca(), t.Folder(), "expired", testpki::KeyKind::kGost512, 9, {-30, -1})
                                  .certificate);
                          return "Срок действия Вашего сертификата Электронно-Цифровой Подписи (ЭП) истек.";
                        }},
        SharedCheckCase{"CarrierThatIsNone", kUsageSign,
                        [](SharedChecks& t) {
                          // A carrier folder that is never created.
                          const std::string carrier = t.Folder() + "/nothing";
                          t.SetSetting(kSignSection, "pse_path", carrier);
                          // The expected text has a backslash after the carrier path, just before
                          // the closing quote.
                          return "Структура ключевого носителя \"" + carrier +
                                 "\\\" нарушена. Необходима перегенерация ключей.";
                        }},
        SharedCheckCase{"WrongCarrierPassword", kUsageSign,
                        [](SharedChecks& t) {
                          t.ConfigureSigning(t.Carrier({.name = "alice"}));
                          // The password dialog is confirmed with a password that is not the
                          // carrier's.
                          t.Answer("ok not the password");
                          return "Ошибка при инициализации СКЗИ. Возможно, пароль был введен неверно.";
                        }}),
    [](const testing::TestParamInfo<SharedCheckCase>& info) { return info.param.name; });

// With the private keys directory of an old settings layout the key is looked
// for there, and the Russian refusal names the certificate, then the directory.
TEST_F(ContextTest, KeyMissingFromThePrivateKeysDirectoryIsNamedInRussian) {
  // A second folder, so the stranger's key never lies in own's keys directory.
  testsupport::TempDir other;
  const CarrierKey own = Carrier({.name = "alice", .serial = 1});
  const CarrierKey stranger = MakeCarrierKey(other.path(), Ca(), {.name = "bob", .serial = 2});
  const std::string keys = own.carrier + "/keys";
  // Started after the carriers are made, so pse_private_keys_path can name own's keys folder.
  ASSERT_NO_FATAL_FAILURE(StartProvider("RUS-GAMMAR", "[key carrier settings]\npse_private_keys_path=" + keys + "\n"));
  ConfigureSigning(own);
  // Overrides the sign certificate with one whose key is elsewhere, so no key under keys matches
  // it.
  SetSetting(kSignSection, "sign_cert_file_name", stranger.certificate);
  dialogs_.Queue({kTypeCarrierPassword});

  EXPECT_EQ(MakeContext({.usage = kUsageSign, .language = kRussian}), nullptr);
  EXPECT_EQ(err_.str(), Cp1251("Сертификат из файла \"" + stranger.certificate +
                               "\" не соответствует ни одному секретному ключу из каталога \"" + keys + "\""));
}

}  // namespace
}  // namespace contexttest
