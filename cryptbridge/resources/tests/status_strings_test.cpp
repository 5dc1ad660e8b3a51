/*
 * Checks the texts of the Message-PRO status codes the way the message catalogue is checked: each
 * status in kAllStatuses needs an ASCII English text and a Cyrillic Russian one, read through
 * Loaded. Status texts must also hold no '%' at all, and both languages must agree on whether they
 * end in a full stop. A few texts are compared byte for byte with their UTF-8 spelling converted
 * to Windows-1251.
 */
#include <gtest/gtest.h>

#include <string>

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

// Every Message-PRO status that has a text.
constexpr std::uint32_t kAllStatuses[] = {
    2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
    22,  23,  24,  103, 104, 105, 106, 107, 108, 109, 112, 114, 115, 116, 117, 118, 119, 122, 123, 124,
    125, 127, 128, 129, 132, 134, 135, 136, 138, 143, 144, 145, 147, 148, 149, 150, 153, 154, 155, 158,
    159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178,
    179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198,
    199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216,
};

TEST(StatusStrings, EveryStatusHasItsOwnTextInBothLanguages) {
  for (std::uint32_t status : kAllStatuses) {
    // SCOPED_TRACE adds the status number to every failure message raised in this pass.
    SCOPED_TRACE(status);
    const std::string english = Loaded(status, kEnglish);
    const std::string russian = Loaded(status, kRussian);
    // The test stops at the first status that lacks a text in either language, before the byte
    // checks run.
    ASSERT_FALSE(english.empty());
    ASSERT_FALSE(russian.empty());
    EXPECT_TRUE(IsAscii(english)) << english;
    EXPECT_TRUE(HasCyrillic(russian)) << russian;
    // The texts reach error buffers as formats of their own.
    for (const std::string& text : {english, russian}) EXPECT_EQ(text.find('%'), std::string::npos) << text;
    // The wrong-password hint goes after a text with a closing full stop differently.
    EXPECT_EQ(english.ends_with('.'), russian.ends_with('.')) << english;
  }
}

// The rows mix named ids with bare status numbers, and every expected text is converted to
// Windows-1251 before the comparison.
TEST(StatusStrings, TextsComeOutAsWritten) {
  struct Case {
    std::uint32_t status;
    winsupport::Language language;
    const char* utf8;
  };
  const Case cases[] = {
      {2, kRussian, "Невозможно получить сертификат авторитета"},
      {2, kEnglish, "Unable to get the authority certificate"},
      {kStatusKeyCarrierInitFailed, kRussian, "Ошибка при инициализации СКЗИ"},
      {106, kRussian, "файл секретного ключа не задан"},
      {211, kRussian,
       "Назначение ключа, заданное в расширении сертификата Key Usage, исключает возможность зашифрования "
       "сообщений."},
      {216, kEnglish, "Error writing the objects of the key carrier."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(Loaded(c.status, c.language), compat::Utf8ToCp1251(c.utf8));
  }
}

}  // namespace
}  // namespace cryptbridge
