/*
 * Loads texts from the test program's resources by id and language, fills their placeholders, and
 * checks FormatError and GetSystemErrorText. The resource texts write quotes as # and may end in a
 * line end. Loading turns each # into a quote and drops the line end, so "File #%s# not found\r\n"
 * comes back as File "%s" not found.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "compat/text1251.h"
#include "test_resources.h"
#include "winsupport/error_buffer.h"
#include "winsupport/message_text.h"
#include "winsupport/system_error_text.h"

namespace {

using winsupport::Language;

// Triples of primary language, sublanguage and resource sublanguage.
constexpr Language kEnglish{0x09, 1, 1};
constexpr Language kRussian{0x19, 1, 1};

// The success flag is dropped here; only the text is compared.
std::string Load(std::uint32_t id, Language language) {
  std::string text;
  winsupport::LoadMessageText(id, text, language);
  return text;
}

TEST(LoadMessageText, MessageTableTextsLoseTheirLineEndAndGetQuotes) {
  EXPECT_EQ(Load(kMessageFileNotFound, kEnglish), "File \"%s\" not found");
  EXPECT_EQ(Load(kMessageFileNotFound, kRussian), compat::Utf8ToCp1251("Файл \"%s\" не найден"));
  EXPECT_EQ(Load(kMessageEnglishOnly, kEnglish), "Only in English");
}

// Russian texts are found even with sublanguage 7. The English-only message falls back to English
// for Russian, and German (0x07) gets English.
TEST(LoadMessageText, ChoosesByResourceSublanguageAndFallsBackToEnglish) {
  // The sublanguage takes no part in the lookup.
  EXPECT_EQ(Load(kMessageFileNotFound, Language{0x19, 7, 1}), compat::Utf8ToCp1251("Файл \"%s\" не найден"));
  EXPECT_EQ(Load(kMessageEnglishOnly, kRussian), "Only in English");
  EXPECT_EQ(Load(kMessageFileNotFound, Language{0x07, 1, 1}), "File \"%s\" not found");
}

// Id 102 is missing from the message table, so both languages find it in the string table.
TEST(LoadMessageText, FallsBackToTheStringTable) {
  EXPECT_EQ(Load(kStringSection, kEnglish), "Section [%s] of \"%s\"");
  EXPECT_EQ(Load(kStringSection, kRussian), compat::Utf8ToCp1251("Секция [%s] файла \"%s\""));
}

// LoadMessageText reports false and still writes a text naming the id in decimal.
TEST(LoadMessageText, AnUnknownIdIsNamedInTheText) {
  std::string text;
  EXPECT_FALSE(winsupport::LoadMessageText(4711, text, kEnglish));
  EXPECT_EQ(text, "Unknown resource identifier 4711");
}

// Placeholders are filled in order: "Main" fills the first %s and "a.ini" the second. For an
// unknown id the text is left as it was, unlike with LoadMessageText.
TEST(FormatMessageText, FillsTheTextsPlaceholders) {
  std::string text = "untouched";
  ASSERT_TRUE(winsupport::FormatMessageText(kStringSection, text, kRussian, "Main", "a.ini"));
  EXPECT_EQ(text, compat::Utf8ToCp1251("Секция [Main] файла \"a.ini\""));

  text = "untouched";
  EXPECT_FALSE(winsupport::FormatMessageText(4711, text, kEnglish, "Main"));
  EXPECT_EQ(text, "untouched");
}

// The full text "a-123456789" is cut to errLen-1 characters plus a terminator: 4 gives "a-1" and a
// NUL, 8 gives "a-12345" and a NUL. errLen 0 writes nothing at all, and bytes after the terminator
// keep their 'x'.
TEST(FormatError, WritesAtMostLengthMinusOneCharacters) {
  struct Case {
    std::int32_t errLen;
    std::string expected;  // the whole 8-byte buffer afterwards
  };
  const Case cases[] = {
      {0, std::string("xxxxxxxx", 8)},
      {1, std::string("\0xxxxxxx", 8)},
      {4, std::string("a-1\0xxxx", 8)},
      {8, std::string("a-12345\0", 8)},
  };
  for (const Case& c : cases) {
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    winsupport::FormatError(buffer, c.errLen, "%s-%d", "a", 123456789);
    EXPECT_EQ(std::string(buffer, sizeof buffer), c.expected) << c.errLen;
  }
}

// An empty format writes not even a terminator, so "old" stays intact.
TEST(FormatError, WritesNothingWithoutBufferOrFormat) {
  winsupport::FormatError(nullptr, 100, "%s", "text");
  char buffer[] = "old";
  const char* empty = "";
  winsupport::FormatError(buffer, sizeof buffer, empty);
  winsupport::FormatError(buffer, sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, "old");
}

// The buffer has room for 9999 characters, but the text still stops at 4095.
TEST(FormatError, CutsLongTextsAt4095Characters) {
  std::vector<char> buffer(10000, 'x');
  const std::string longText(6000, 'a');
  winsupport::FormatError(buffer.data(), static_cast<std::int32_t>(buffer.size()), "%s", longText.c_str());
  EXPECT_EQ(std::string(buffer.data()), std::string(4095, 'a'));
}

// For an unknown code the text gives the code in hexadecimal: 4711 is 0x1267.
TEST(GetSystemErrorText, GivesTheSystemsTextOrTheCode) {
  std::string text;
  EXPECT_TRUE(winsupport::GetSystemErrorText(ENOENT, text));
  EXPECT_EQ(text, "No such file or directory");
  EXPECT_FALSE(winsupport::GetSystemErrorText(4711, text));
  EXPECT_EQ(text, "System error 0x1267");
}

}  // namespace
