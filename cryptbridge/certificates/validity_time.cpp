/*
 * Turns Message-PRO validity texts into FILETIME ticks: sscanf splits the fields, std::chrono
 * turns the calendar date into days since 1970, and the Unix seconds are shifted by the
 * 1601-to-1970 offset. FileTimeNow takes the same shift from the system clock at 100-nanosecond
 * resolution.
 */
#include "cryptbridge/certificates/validity_time.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace cryptbridge {
namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochInFileTimeSeconds = 11'644'473'600;

FileTimeValue FromUnixSeconds(std::int64_t seconds) {
  // Example: Unix second 0 becomes 11,644,473,600 × 10,000,000 = 116,444,736,000,000,000 ticks.
  return static_cast<FileTimeValue>(seconds + kUnixEpochInFileTimeSeconds) * kFileTimeTicksPerSecond;
}

}  // namespace

std::optional<FileTimeValue> ParseValidityText(std::string_view text) {
  static constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string copy(text);
  char month[4] = {};
  int day = 0, hour = 0, minute = 0, second = 0, year = 0;
  // %3s reads at most three characters, which fits the four-byte month with its terminator; a
  // trailing "GMT" lies outside the format and is ignored.
  if (std::sscanf(copy.c_str(), "%3s %d %d:%d:%d %d", month, &day, &hour, &minute, &second, &year) != 6) {
    return std::nullopt;
  }
  unsigned monthNumber = 0;
  while (monthNumber < kMonths.size() && std::strcmp(kMonths[monthNumber], month) != 0) ++monthNumber;
  // Years before 1601 have no FILETIME value.
  if (monthNumber == kMonths.size() || year < 1601) return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{std::chrono::year(year), std::chrono::month(monthNumber + 1),
                            std::chrono::day(static_cast<unsigned>(day))};
  // Rejects days the month lacks, such as Feb 30; hours, minutes and seconds are not range-checked
  // and simply add up.
  if (!date.ok()) return std::nullopt;
  const std::int64_t seconds =
      sys_days(date).time_since_epoch().count() * 86'400LL + hour * 3'600LL + minute * 60LL + second;
  return FromUnixSeconds(seconds);
}

FileTimeValue FileTimeNow() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  // Nanoseconds divided by 100 give ticks, added to the tick count of the Unix epoch.
  return FromUnixSeconds(0) + static_cast<FileTimeValue>(duration_cast<nanoseconds>(now).count() / 100);
}

}  // namespace cryptbridge
