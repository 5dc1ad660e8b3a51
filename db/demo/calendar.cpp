/*
 * Converts dates kept as YYYYMMDD integers to std::chrono day counts and back, so the standard
 * calendar does the work of adding days, stepping over weekends and counting seconds since the
 * epoch. ToDays and FromDays carry every such conversion. IsValidDate repeats the split itself so
 * it can check the parts with ok(). FormatDate and FormatTimestamp print the integer's digits
 * directly, and a timestamp's time of day is split by plain division of its microseconds.
 */
#include "calendar.h"

#include <chrono>
#include <cstdio>

namespace demo {
namespace {

// Splits the integer by division: 20240315 gives year 2024, month 3, day 15.
std::chrono::sys_days ToDays(int date) {
  return std::chrono::year_month_day{std::chrono::year{date / 10000},
                                     std::chrono::month{static_cast<unsigned>(date / 100 % 100)},
                                     std::chrono::day{static_cast<unsigned>(date % 100)}};
}

int FromDays(std::chrono::sys_days days) {
  const std::chrono::year_month_day ymd{days};
  return static_cast<int>(ymd.year()) * 10000 + static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
         static_cast<int>(static_cast<unsigned>(ymd.day()));
}

}  // namespace

// ok() rejects a month outside 1..12 or a day past the month's end: 20240229 passes, 20230229 does
// not.
bool IsValidDate(int date) {
  const std::chrono::year_month_day ymd{std::chrono::year{date / 10000},
                                        std::chrono::month{static_cast<unsigned>(date / 100 % 100)},
                                        std::chrono::day{static_cast<unsigned>(date % 100)}};
  return date > 0 && ymd.ok();
}

int AddDays(int date, int days) { return FromDays(ToDays(date) + std::chrono::days{days}); }

// The loop steps at least once, so a weekday moves too. From Friday 20240315 it steps to Saturday
// and Sunday, skips both, and gives 20240318.
int NextWeekday(int date) {
  std::chrono::sys_days day = ToDays(date);
  do {
    day += std::chrono::days{1};
  } while (std::chrono::weekday{day} == std::chrono::Saturday || std::chrono::weekday{day} == std::chrono::Sunday);
  return FromDays(day);
}

std::string FormatDate(int date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

// 45296000001 micros give 45296 seconds, printed as 12:34:56, and 1 leftover micro, printed as
// ".000001".
std::string FormatTimestamp(const Timestamp& at) {
  const std::int64_t seconds = at.microsOfDay / kMicrosPerSecond;
  const std::int64_t micros = at.microsOfDay % kMicrosPerSecond;
  char text[48];
  int length = std::snprintf(text, sizeof text, "%s %02lld:%02lld:%02lld", FormatDate(at.date).c_str(),
                             static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                             static_cast<long long>(seconds % 60));
  // Writes the fraction at the end of what the first snprintf produced, using the length it
  // returned.
  if (micros != 0) std::snprintf(text + length, sizeof text - length, ".%06lld", static_cast<long long>(micros));
  return text;
}

// The date's days since 1970-01-01 converted to seconds, plus the whole seconds of the day;
// leftover microseconds are dropped.
std::time_t ToUnixTime(const Timestamp& at) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(ToDays(at.date).time_since_epoch()).count();
  return static_cast<std::time_t>(seconds + at.microsOfDay / kMicrosPerSecond);
}

}  // namespace demo
