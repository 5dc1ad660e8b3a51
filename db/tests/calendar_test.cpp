/*
 * Checks the calendar helpers on dates written as yyyymmdd integers: stepping to the next weekday
 * across a weekend, a leap day and a year end, date validity, and timestamps held as a date plus
 * microseconds of the day.
 */
#include "calendar.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

TEST(Calendar, WeekdaysSkipTheWeekend) {
  EXPECT_EQ(NextWeekday(20240311), 20240312);  // Monday
  EXPECT_EQ(NextWeekday(20240315), 20240318);  // Friday
  EXPECT_EQ(NextWeekday(20240229), 20240301);  // leap day, Thursday
  EXPECT_EQ(AddDays(20231231, 1), 20240101);
}

TEST(Calendar, DatesAreChecked) {
  EXPECT_TRUE(IsValidDate(20240229));
  EXPECT_FALSE(IsValidDate(20230229));
  EXPECT_FALSE(IsValidDate(20241301));
}

TEST(Calendar, TimestampsAsPostgresReadsThem) {
  EXPECT_EQ(FormatTimestamp({20240311, 10 * kMicrosPerHour + 5 * kMicrosPerSecond}), "2024-03-11 10:00:05");
  // Seven microseconds past 18:59 print as a six-digit fraction, while the whole second in the
  // line before prints none.
  EXPECT_EQ(FormatTimestamp({20240311, 18 * kMicrosPerHour + 59 * kMicrosPerMinute + 7}),
            "2024-03-11 18:59:00.000007");
  EXPECT_EQ(ToUnixTime({19700102, kMicrosPerHour}), 86400 + 3600);
}

}  // namespace
}  // namespace demo
