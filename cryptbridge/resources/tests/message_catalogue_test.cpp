/*
 * Checks the provider's message catalogue as LoadMessageText and FormatMessageText hand it out.
 * Every id in kAllMessages needs a non-empty English text that is pure ASCII and a Russian text
 * with Cyrillic letters, and neither may end in a line break. ArgumentsOf, a small printf-format
 * scanner, lets one test require that both languages of an id expect the same arguments, with one
 * listed exception. Further tests compare chosen texts byte for byte with their UTF-8 spelling
 * converted to Windows-1251, fill a file name into a format, show which language an unsupported
 * request falls back to, and show what an id without text yields.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "compat/text1251.h"
#include "cryptbridge/resources/message_ids.h"
#include "loaded_text.h"

namespace cryptbridge {
namespace {

using testing::HasCyrillic;
using testing::IsAscii;
using testing::kEnglish;
using testing::kRussian;
using testing::Loaded;

// The message ids every catalogue loop walks through; an id left out of this list is checked only
// by a test case that names it explicitly.
constexpr std::uint32_t kAllMessages[] = {
    kMsgError,
    kMsgWrongInitParameters,
    kMsgWrongCallbackAddress,
    kMsgWrongCallbackOutputParameters,
    kMsgWrongCryptoContextInfo,
    kMsgKeyValidatorAbsent,
    kMsgWrongKeyValidatorAddress,
    kMsgWrongKeyHandlerAddress,
    kMsgKeyHandlerTypeNotSupported,
    kMsgContextInitModeNotSupported,
    kMsgContextUsageModeNotSupported,
    kMsgParameterNotSupported,
    kMsgWrongCipherContextParameters,
    kMsgParameterNotReadable,
    kMsgKeyCarrierPathUndefined,
    kMsgCipherCertificateFileUndefined,
    kMsgFileContentNotReadable,
    kMsgCryptoContextNotInitialized,
    kMsgMemoryAllocation,
    kMsgKeyCarrierDirectoryNotSet,
    kMsgCipherCertificateFileNotSet,
    kMsgCrlFileNotSet,
    kMsgSignContextNotCreated,
    kMsgCertificateNotMatchingKeyFile,
    kMsgCertificateNotMatchingKeysDirectory,
    kMsgCertificateNotMatchingKeyCarrier,
    kMsgWrongSenderInformation,
    kMsgWrongInputFormat,
    kMsgInputNotSigned,
    kMsgSignedMessageContextNotMade,
    kMsgSignatureVerificationError,
    kMsgNoSignatureVerified,
    kMsgUserSignatureNotFound,
    kMsgVerificationContextNotCreated,
    kMsgContextNotForSigning,
    kMsgOutputFormatNotSet,
    kMsgSignatureVerificationContextNotCreated,
    kMsgFileSizeUnknown,
    kMsgFileNotOpened,
    kMsgFileMemoryNotAllocated,
    kMsgFileNotRead,
    kMsgSignedFileContextNotMade,
    kMsgSignatureBySerialFound,
    kMsgSignaturesBySerialNotVerified,
    kMsgSignatureBySerialNotFound,
    kMsgSignatureByNameFound,
    kMsgSignaturesByNameNotVerified,
    kMsgSignatureByNameNotFound,
    kMsgSignatureByDirectoryFound,
    kMsgSignaturesByDirectoryNotVerified,
    kMsgTrustedCaDirectoryUndefined,
    kMsgSubordinateCaDirectoryUndefined,
    kMsgKeyCarrierContextNotCreated,
    kMsgSecretKeyContextNotCreated,
    kMsgCaCertificateContextNotCreated,
    kMsgCaCertificatesNotAdded,
    kMsgCrlContextNotCreated,
    kMsgCrlsNotAdded,
    kMsgKeyGenerationModeNotSupported,
    kMsgParameterRequestModeNotSupported,
    kMsgUserNameNotSet,
    kMsgUserEmailNotSet,
    kMsgRequestFileNameNotSet,
    kMsgRequestInMemoryNotSupported,
    kMsgKeyCarrierCorrupted,
    kMsgSelectKeyCarrierDirectory,
    kMsgSelectCipherCertificateFile,
    kMsgSelectTrustedCaDirectory,
    kMsgSelectSubordinateCaDirectory,
    kMsgSelectCrlDirectory,
    kMsgSelectSecretKeyFile,
    kMsgCertificateFileFilter,
    kMsgDirectoryNotExist,
    kMsgFileNotExist,
    kMsgKeyFileFilter,
    kMsgCipherKeyFileNotSet,
    kMsgDataNotWritten,
    kMsgFileReadOnlyOrInUse,
    kMsgCrlDirectoryNotSet,
    kMsgEnterKeyFilePassword,
    kMsgEnterKeyCarrierPassword,
    kMsgSecretKeyReadingCaption,
    kMsgErrorTryAgain,
    kMsgLoadingFileCaption,
    kMsgEnterSecretKeyPassword,
    kMsgEnterETokenPassword,
    kMsgEnterRuTokenPassword,
    kMsgEnterPkcs11TokenPassword,
    kMsgEnterTokenPassword,
    kMsgPasswordChangeInProgress,
    kMsgPossiblyWrongPassword,
    kMsgSecretKeyNotFoundForCertificate,
    kMsgCertificateExpiresSoon,
    kMsgCertificateNotYetValid,
    kMsgCertificateExpired,
    kMsgSignCertificateNotFound,
    kMsgSignCertificateDirectoryMissing,
    kMsgSignCertificateNameNotSet,
    kMsgCipherCertificateNotFound,
    kMsgCipherCertificateDirectoryMissing,
    kMsgCipherCertificateNameNotSet,
};

// The argument each printf conversion of a format takes, in order: the length
// modifier and a letter for the argument's type ("ld", "d", "u", "s", "f", ...),
// "*" for a width or precision taken from the arguments, and "bad" for a
// conversion printf would not accept.
std::vector<std::string> ArgumentsOf(std::string_view format) {
  std::vector<std::string> arguments;
  // The body advances i past each conversion it reads, so the loop's own ++i resumes just after
  // the conversion letter.
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // Steps past the '%' first, and a second '%' is a literal percent sign that takes no argument;
    // if the '%' was the last character, i now equals the size and the end-of-format branch below
    // records "bad".
    if (++i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
    // Handles a width or a precision: a '*' records an argument of its own, in the order printf
    // reads it, before the conversion's argument, while digits take none.
    auto skipCount = [&] {
      if (i < format.size() && format[i] == '*') {
        arguments.push_back("*");
        ++i;
      }
      while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
    };
    skipCount();
    // A precision is the same grammar after a '.', so "%.*s" gives "*" and then "s".
    if (i < format.size() && format[i] == '.') {
      ++i;
      skipCount();
    }
    std::string length;
    while (i < format.size() && std::strchr("hljztL", format[i])) length += format[i++];
    // A format that ends inside a conversion, as in a trailing "%", counts as "bad" and ends the
    // scan.
    if (i == format.size()) {
      arguments.push_back("bad");
      break;
    }
    const char conversion = format[i];
    // Each integer and floating kind collapses to one letter, so "%i" and "%d" count as the same
    // argument, as do "%x" and "%u".
    if (std::strchr("di", conversion)) {
      arguments.push_back(length + "d");
    } else if (std::strchr("ouxX", conversion)) {
      arguments.push_back(length + "u");
    } else if (std::strchr("eEfFgGaA", conversion)) {
      arguments.push_back(length + "f");
    } else if (std::strchr("csp", conversion)) {
      arguments.push_back(length + conversion);
    } else {
      // Any other letter, such as the 'y' in "%y", is a conversion printf would not accept.
      arguments.push_back("bad");
    }
  }
  return arguments;
}

TEST(ArgumentsOf, NamesTheArgumentOfEachConversion) {
  using Arguments = std::vector<std::string>;
  // The cases in turn cover a literal "%%" with a length modifier, then flags, width, precision
  // and '*', and then an unknown letter and a format that stops right after '%'.
  EXPECT_EQ(ArgumentsOf("100%% of '%ld' in \"%s\""), (Arguments{"ld", "s"}));
  EXPECT_EQ(ArgumentsOf("%i %-8.3d %x %u %*s %.*s"), (Arguments{"d", "d", "u", "u", "*", "s", "*", "s"}));
  EXPECT_EQ(ArgumentsOf("%y and %"), (Arguments{"bad", "bad"}));
}

TEST(MessageCatalogue, EveryCodeHasItsOwnTextInBothLanguages) {
  for (std::uint32_t id : kAllMessages) {
    // The trace prints the id in hex, so any failure inside the loop names the message it came
    // from.
    SCOPED_TRACE(::testing::Message() << std::hex << std::showbase << id);
    const std::string english = Loaded(id, kEnglish);
    const std::string russian = Loaded(id, kRussian);
    // ASSERT ends the test at the first id without text, so the checks that follow never run on an
    // empty string.
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(russian.empty());
    // English texts must be 7-bit throughout; IsAscii checks each byte below 0x80.
    EXPECT_TRUE(IsAscii(english)) << english;
    // Without a Russian entry the lookup would give the English text.
    EXPECT_TRUE(HasCyrillic(russian)) << russian;
    // The line-break check runs over both languages in one loop.
    for (const std::string& text : {english, russian}) {
      EXPECT_FALSE(text.ends_with('\n') || text.ends_with('\r'));
    }
  }
}

// Callers pass one argument list whichever language the text comes in, so both texts of an id must
// expect the same conversions.
TEST(MessageCatalogue, EnglishAndRussianTakeTheSameArguments) {
  for (std::uint32_t id : kAllMessages) {
    SCOPED_TRACE(::testing::Message() << std::hex << std::showbase << id);
    // A missing text arrives from Loaded as "", which ArgumentsOf turns into an empty list; the
    // test above catches that case.
    const std::vector<std::string> english = ArgumentsOf(Loaded(id, kEnglish));
    const std::vector<std::string> russian = ArgumentsOf(Loaded(id, kRussian));
    if (id == kMsgKeyCarrierCorrupted) {
      // Callers pass the carrier's path; only the Russian text shows it, and
      // printf leaves a surplus argument alone.
      EXPECT_TRUE(english.empty());
      EXPECT_EQ(russian, std::vector<std::string>{"s"});
      continue;
    }
    // Equal lists mean the same count, order and types; kMsgNoSignatureVerified, for example,
    // gives {"ld", "s"} in both languages.
    EXPECT_EQ(english, russian);
    // Once both lists are equal, checking only the English list for "bad" covers the Russian list
    // too.
    EXPECT_EQ(std::count(english.begin(), english.end(), "bad"), 0);
  }
}

// Each expected text is written in UTF-8 and converted with Utf8ToCp1251, so the comparison is
// against the exact Windows-1251 bytes the provider hands out.
TEST(MessageCatalogue, TextsComeOutAsWritten) {
  struct Case {
    std::uint32_t id;
    winsupport::Language language;
    const char* utf8;
  };
  const Case cases[] = {
      {kMsgWrongInitParameters, kEnglish, "Wrong parameters for provider initialization function was set"},
      {kMsgWrongInitParameters, kRussian, "При инициализации провайдера указаны неверные параметры"},
      {kMsgNoSignatureVerified, kEnglish,
       "Was found %ld digital signatures. All of them not verified. Error message for last verification was: "
       "\"%s\""},
      {kMsgNoSignatureVerified, kRussian,
       "Обнаружено %ld ЭП. Все подписи не прошли проверку. Диагностика при проверке последней: \"%s\""},
      // "\n" stays a backslash and an "n".
      {kMsgSignatureBySerialFound, kRussian,
       R"(Обнаружена ЭП отправителя с сертификатом c серийным номером\n '%s',\n выпущенным удостоверяющим )"
       R"(центром\n '%s'.\n Диагностика при проверке:\n '%s')"},
      {kMsgCertificateFileFilter, kRussian,
       "*.cer - файлы c сертификатами|*.cer|*.pem - файлы c сертификатами в PEM кодировке|*.pem|*.* - "
       "произвольные файлы|*.*|"},
      {kMsgKeyFileFilter, kEnglish, "*.cer - key files|*.key|*.* - all files|*.*|"},
      // Closing blanks are part of the texts.
      {kMsgEnterTokenPassword, kEnglish, "Enter password for token "},
      {kMsgCryptoContextNotInitialized, kRussian, "Не удалось инициализировать криптографический контекст "},
      {kMsgKeyCarrierCorrupted, kEnglish, "Key carrier structure is corrupted. Please, generate new keys."},
  };
  for (const Case& c : cases) {
    // The language's primaryLanguage in the trace tells apart two rows of the same id.
    SCOPED_TRACE(::testing::Message() << std::hex << std::showbase << c.id << " in " << c.language.primaryLanguage);
    EXPECT_EQ(Loaded(c.id, c.language), compat::Utf8ToCp1251(c.utf8));
  }
}

TEST(MessageCatalogue, AFileNameIsFilledInBetweenTheQuotes) {
  std::string text;
  // FormatMessageText fills the "%s" of kMsgFileNotOpened with the path, and the backslash in the
  // path comes out unchanged.
  ASSERT_TRUE(winsupport::FormatMessageText(kMsgFileNotOpened, text, kRussian, "C:\\a.p7s"));
  EXPECT_EQ(text, compat::Utf8ToCp1251("Невозможно открыть файл \"C:\\a.p7s\""));
  // The same buffer is reused for English, and the expectation requires it to hold only the new
  // text afterwards.
  ASSERT_TRUE(winsupport::FormatMessageText(kMsgFileNotOpened, text, kEnglish, "C:\\a.p7s"));
  EXPECT_EQ(text, "Can not open file \"C:\\a.p7s\"");
}

TEST(MessageCatalogue, ALanguageTheModuleLacksGetsEnglish) {
  // German, and Russian of a resource sublanguage the module carries no texts in.
  for (winsupport::Language language : {winsupport::Language{0x07, 1, 1}, winsupport::Language{0x19, 1, 2}}) {
    // Loaded does no formatting, so the fallback shows the raw "%s"; the same fallback holds for
    // the status text on the next line.
    EXPECT_EQ(Loaded(kMsgFileNotOpened, language), "Can not open file \"%s\"");
    EXPECT_EQ(Loaded(kStatusKeyCarrierInitFailed, language), "Error initializing the cryptographic module");
  }
  // The sublanguage itself takes no part.
  EXPECT_EQ(Loaded(kMsgError, winsupport::Language{0x19, 2, 1}), compat::Utf8ToCp1251("Ошибка"));
}

// LoadMessageText returns false for an id without text, yet still fills text with a fallback
// naming the id in decimal, as in "Unknown resource identifier 4711".
TEST(MessageCatalogue, AnIdWithoutTextIsNamed) {
  // 110 lies in a gap of the Message-PRO statuses, 217 past their end.
  for (std::uint32_t id : {4711u, 110u, 217u, kMsgPossiblyWrongPassword + 1}) {
    std::string text;
    EXPECT_FALSE(winsupport::LoadMessageText(id, text, kRussian));
    EXPECT_EQ(text, "Unknown resource identifier " + std::to_string(id));
  }
}

}  // namespace
}  // namespace cryptbridge
