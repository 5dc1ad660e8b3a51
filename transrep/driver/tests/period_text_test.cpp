/*
 * Tests ApplyPeriodText, which overwrites the period and daily window of settings prepared by
 * DefaultExportSettings for the same moment kNow. The empty text shows the defaults: today from 0
 * to 235959 as a whole day. A missing start or end date keeps today, a date may carry a time of
 * day, and a window after the dates sets dayTimeFrom and dayTimeTo and clears wholeDay. The word
 * prevday sets both dates to the day before kNow.
 */
#include "driver/period_text.h"

#include <gtest/gtest.h>

#include <ctime>
#include <ostream>
#include <string>

#include "driver/calendar.h"

namespace {

// Noon of a local date, far from any change of clocks.
std::time_t LocalNoon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  // -1 lets mktime decide whether daylight saving applies on that date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// kToday must be the date part of kNow in YYYYMMDD form, as the defaults fill it in.
const std::time_t kNow = LocalNoon(2024, 3, 1);
constexpr int kToday = 20240301;

struct PeriodCase {
  std::string text;
  int startDate, startTime, endDate, endTime;
  int dayTimeFrom, dayTimeTo;
  bool wholeDay;
};

std::ostream& operator<<(std::ostream& out, const PeriodCase& c) { return out << testing::PrintToString(c.text); }

class PeriodTextTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(PeriodTextTest, FillsPeriodAndDailyWindow) {
  const PeriodCase& c = GetParam();
  ExportSettings s = DefaultExportSettings(kNow);
  ApplyPeriodText(c.text, kNow, s);
  EXPECT_EQ(s.startDate, c.startDate);
  EXPECT_EQ(s.startTime, c.startTime);
  EXPECT_EQ(s.endDate, c.endDate);
  EXPECT_EQ(s.endTime, c.endTime);
  EXPECT_EQ(s.dayTimeFrom, c.dayTimeFrom);
  EXPECT_EQ(s.dayTimeTo, c.dayTimeTo);
  EXPECT_EQ(s.wholeDay, c.wholeDay);
}

// Digits after the eighth are read as a time, so 202401011 gives startTime 1; a comma with nothing
// after it leaves the whole day.
INSTANTIATE_TEST_SUITE_P(
    Texts, PeriodTextTest,
    testing::Values(
        PeriodCase{"", kToday, 0, kToday, 235959, 0, 235959, true},
        PeriodCase{"20240101-20240131", 20240101, 0, 20240131, 235959, 0, 235959, true},
        PeriodCase{"20240101093000-20240101180000", 20240101, 93000, 20240101, 180000, 0, 235959, true},
        PeriodCase{"20240105", 20240105, 0, kToday, 235959, 0, 235959, true},
        PeriodCase{"20240105-", 20240105, 0, kToday, 235959, 0, 235959, true},
        PeriodCase{"-20240131", kToday, 0, 20240131, 235959, 0, 235959, true},
        PeriodCase{"202401011", 20240101, 1, kToday, 235959, 0, 235959, true},
        PeriodCase{"20240101-20240105,100000-123000", 20240101, 0, 20240105, 235959, 100000, 123000, false},
        PeriodCase{"20240101,100000", 20240101, 0, kToday, 235959, 100000, 235959, false},
        PeriodCase{"20240101,100000-", 20240101, 0, kToday, 235959, 100000, 235959, false},
        PeriodCase{"20240101,", 20240101, 0, kToday, 235959, 0, 235959, true},
        PeriodCase{"prevday", 20240229, 0, 20240229, 235959, 0, 235959, true},
        PeriodCase{"prevday100000-120000", 20240229, 0, 20240229, 235959, 100000, 120000, false},
        // The comma after the word separates the window as it does after dates.
        PeriodCase{"prevday,100000-120000", 20240229, 0, 20240229, 235959, 100000, 120000, false}));

// Half past midnight on the first day of the year: the defaults take that date, and prevday must
// step back into the last day of the previous year.
TEST(PeriodText, PreviousDayCrossesTheYear) {
  std::tm t{};
  t.tm_year = 124;
  t.tm_mday = 1;
  t.tm_min = 30;
  t.tm_isdst = -1;
  std::time_t newYearNight = std::mktime(&t);
  ExportSettings s = DefaultExportSettings(newYearNight);
  EXPECT_EQ(s.startDate, 20240101);
  ApplyPeriodText("prevday", newYearNight, s);
  EXPECT_EQ(s.startDate, 20231231);
  EXPECT_EQ(s.endDate, 20231231);
}

}  // namespace
