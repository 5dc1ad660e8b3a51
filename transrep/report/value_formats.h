// The fixed formats in which the report writes dates, times, fractions of a
// second and integers. Dates are year*10000 + month*100 + day, times
// hour*10000 + minute*100 + second, fractions billionths of a second.
#pragma once

#include <cstdint>
#include <string>

namespace transrep::report {

// "2024-01-09"; an empty text for 0, which stands for "no date".
std::string FormatReportDate(std::int32_t date);

// The same text, "0000-00-00" for 0: query bounds always need a date.
std::string FormatQueryDate(std::int32_t date);

// "09:30:05".
std::string FormatTime(std::int32_t time);

// The significant digits after the point: 500000000 gives "5", 1000 gives
// "000001"; an empty text for 0. Only the low 32 bits count.
std::string FormatFraction(std::int64_t fraction);

// FormatTime, then "." and FormatFraction unless the fraction is 0.
std::string FormatTimeWithFraction(std::int32_t time, std::int64_t fraction);

std::string FormatInt64(std::int64_t value);

}  // namespace transrep::report
