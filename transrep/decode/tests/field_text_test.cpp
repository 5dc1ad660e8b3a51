/*
 * Tables of cases for the text helpers: decimal normalization, the date plausibility check,
 * leading-integer reading and blank trimming.
 */
#include "decode/field_text.h"

#include <gtest/gtest.h>

namespace transrep::decode {
namespace {

TEST(FieldTextTest, NormalizeDecimal) {
  struct Case {
    const char* text;
    const char* normalized;
  };
  // Leading zeros are dropped but one digit is kept before the point. With a point, trailing zeros
  // are dropped but one digit is kept after it. Empty text gives "0".
  for (const Case& c : {Case{"00012.3400", "12.34"}, Case{"000.5", "0.5"}, Case{"0012.", "12.0"},
                        Case{"000.000", "0.0"}, Case{".", "0.0"}, Case{"", "0"}, Case{"1.0", "1.0"},
                        Case{"100.001", "100.001"},
                        // Without a point the text is an integer: its trailing zeros are value.
                        Case{"0001500", "1500"}, Case{"000", "0"}, Case{"10", "10"},
                        // Other characters are not validated.
                        Case{"0 12.30", " 12.3"}}) {
    std::string text = c.text;
    NormalizeDecimal(text);
    EXPECT_EQ(text, c.normalized) << c.text;
  }
}

TEST(FieldTextTest, IsPlausibleDate) {
  struct Case {
    std::int32_t value;
    bool plausible;
  };
  // The cases accept dates from 20010101 to 30001231 and day 00. They reject 1999, 3001, month 00
  // or 13, day 32, zero and negative values.
  for (const Case& c : {Case{20240115, true}, Case{20010101, true}, Case{30001231, true}, Case{20240100, true},
                        Case{20240131, true}, Case{19991231, false}, Case{30010101, false}, Case{20241301, false},
                        Case{20240015, false}, Case{20240132, false}, Case{0, false}, Case{-20240115, false}}) {
    EXPECT_EQ(IsPlausibleDate(c.value), c.plausible) << c.value;
  }
}

TEST(FieldTextTest, ReadLeadingInt) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Leading blanks are skipped and reading stops at the first non-digit, so text that starts with
  // a letter gives 0. Values beyond the 32-bit range saturate at its limits.
  for (const Case& c : {Case{"2", 2}, Case{"  002", 2}, Case{"-1x", -1}, Case{"x1", 0}, Case{"", 0},
                        Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}}) {
    EXPECT_EQ(ReadLeadingInt(c.text), c.value) << c.text;
  }
}

TEST(FieldTextTest, TrimBlanks) {
  // Only the ends are trimmed, so the inner blank stays.
  EXPECT_EQ(TrimBlanks("  a b \t"), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
}

}  // namespace
}  // namespace transrep::decode
