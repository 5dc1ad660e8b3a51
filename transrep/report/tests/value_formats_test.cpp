/*
 * Tests the text formats for yyyymmdd dates, hhmmss times, nanosecond fractions and 64-bit
 * integers. Report dates and query dates differ only for a zero date.
 */
#include "report/value_formats.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace transrep::report {
namespace {

// Each date is split as date/10000, (date/100)%100 and date%100. So 101 gives "0000-01-01", and 0
// gives an empty report date but "0000-00-00" in a query.
TEST(ValueFormatsTest, Dates) {
  struct Case {
    std::int32_t date;
    const char* report;
    const char* query;
  };
  for (const Case& c : {Case{20240109, "2024-01-09", "2024-01-09"}, Case{0, "", "0000-00-00"},
                        Case{30001231, "3000-12-31", "3000-12-31"}, Case{101, "0000-01-01", "0000-01-01"},
                        // No date the database delivers, but written as the C formatting writes it.
                        Case{-20240109, "-2024--1--9", "-2024--1--9"}}) {
    EXPECT_EQ(FormatReportDate(c.date), c.report) << c.date;
    EXPECT_EQ(FormatQueryDate(c.date), c.query) << c.date;
  }
}

// A fraction is padded to nine nanosecond digits, and then its trailing zeros are removed. So 1000
// becomes "000001000" and then "000001", and 0 adds no point at all. A fraction of (1<<32)+5 is
// treated as 5.
TEST(ValueFormatsTest, TimesAndFractions) {
  struct Case {
    std::int32_t time;
    std::int64_t fraction;
    const char* fractionText;
    const char* timeText;
  };
  for (const Case& c : {
           Case{93005, 0, "", "09:30:05"},
           Case{0, 0, "", "00:00:00"},
           Case{235959, 500000000, "5", "23:59:59.5"},
           Case{120000, 120000000, "12", "12:00:00.12"},
           Case{1, 123456789, "123456789", "00:00:01.123456789"},
           Case{100, 1000, "000001", "00:01:00.000001"},
           Case{100, 7, "000000007", "00:01:00.000000007"},
           // Only the low 32 bits of the fraction count.
           Case{100, (std::int64_t{1} << 32) + 5, "000000005", "00:01:00.000000005"},
       }) {
    EXPECT_EQ(FormatFraction(c.fraction), c.fractionText) << c.fraction;
    EXPECT_EQ(FormatTimeWithFraction(c.time, c.fraction), c.timeText) << c.time << " " << c.fraction;
  }
  EXPECT_EQ(FormatTime(93005), "09:30:05");
}

// INT64_MIN is printed in full, so negation never overflows.
TEST(ValueFormatsTest, Int64) {
  EXPECT_EQ(FormatInt64(0), "0");
  EXPECT_EQ(FormatInt64(1234567890123LL), "1234567890123");
  EXPECT_EQ(FormatInt64(-42), "-42");
  EXPECT_EQ(FormatInt64(INT64_MIN), "-9223372036854775808");
}

}  // namespace
}  // namespace transrep::report
