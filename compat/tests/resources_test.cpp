/*
 * Tests that language ids follow the Windows numbering, and that a text table finds a text only by
 * its id and exact language and returns it in Windows-1251.
 */
#include <gtest/gtest.h>

#include "compat/resources.h"

namespace {

TEST(Resources, LanguageIdsAreWindowsLanguageIds) {
  EXPECT_EQ(compat::kLanguageEnglish, 1033);
  EXPECT_EQ(compat::kLanguageRussian, 1049);
}

TEST(Resources, TextsAreFoundByIdAndExactLanguageInWindows1251) {
  const compat::TextTable table{
      {compat::kLanguageEnglish, {{7, "Close"}}},
      {compat::kLanguageRussian, {{7, "Закрыть"}}},
  };
  EXPECT_EQ(table.Find(7, compat::kLanguageEnglish), "Close");
  EXPECT_EQ(table.Find(7, compat::kLanguageRussian), "\xC7\xE0\xEA\xF0\xFB\xF2\xFC");
  EXPECT_EQ(table.Find(8, compat::kLanguageEnglish), std::nullopt);
  // Id 7 exists in the table, but the test expects no entry for this language id, so Find does not
  // fall back to another language.
  EXPECT_EQ(table.Find(7, compat::MakeLanguageId(0x19, 2)), std::nullopt);
}

}  // namespace
