/*
 * Checks the COPY text format: EscapeCopyText escapes backslash, tab, newline and carriage return
 * and passes other bytes unchanged. A CopyBlock writes its header, one tab-separated line per row,
 * and its end marker once destroyed.
 */
#include "sql_copy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace demo {
namespace {

TEST(SqlCopy, TextIsEscapedTheWayCopyReadsIt) {
  EXPECT_EQ(EscapeCopyText("a\\b\tc\nd\re"), "a\\\\b\\tc\\nd\\re");
  EXPECT_EQ(EscapeCopyText("\xC8\xE2\xE0\xED"), "\xC8\xE2\xE0\xED");  // Windows-1251 passes unchanged
}

TEST(SqlCopy, ABlockHasItsHeaderRowsAndEnd) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  {
    CopyBlock block(out, "dbo.t", "a, b, c");
    // TextOrNull of an empty text writes \N, whereas an empty std::string writes an empty field.
    block.Row({Int(-7), TextOrNull(""), std::string("x\ty")});
    block.Row({OptionalInt(std::nullopt), OptionalInt(5), std::string("")});
  }
  std::fclose(out);
  EXPECT_EQ(std::string(text, size), "COPY dbo.t (a, b, c) FROM stdin;\n-7\t\\N\tx\\ty\n\\N\t5\t\n\\.\n");
  std::free(text);
}

}  // namespace
}  // namespace demo
