// Dates as YYYYMMDD integers and times of day in microseconds, the way the
// journal stores them, with the few conversions the generator needs.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace demo {

struct Timestamp {
  int date = 0;                  // YYYYMMDD
  std::int64_t microsOfDay = 0;  // 0 .. 86399999999
};

inline constexpr std::int64_t kMicrosPerSecond = 1000000;
inline constexpr std::int64_t kMicrosPerMinute = 60 * kMicrosPerSecond;
inline constexpr std::int64_t kMicrosPerHour = 60 * kMicrosPerMinute;

bool IsValidDate(int date);
int AddDays(int date, int days);
// The next Monday to Friday after `date`.
int NextWeekday(int date);

// "YYYY-MM-DD"
std::string FormatDate(int date);
// "YYYY-MM-DD HH:MM:SS" and ".ffffff" when the microseconds are not 0.
std::string FormatTimestamp(const Timestamp& at);
// Seconds since the epoch, the time read as UTC.
std::time_t ToUnixTime(const Timestamp& at);

}  // namespace demo
