#include "value_formats.h"

#include <cstdio>

namespace transrep::report {

std::string FormatReportDate(std::int32_t date) {
  if (date == 0) return {};
  return FormatQueryDate(date);
}

std::string FormatQueryDate(std::int32_t date) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date % 10000 / 100, date % 100);
  return text;
}

std::string FormatTime(std::int32_t time) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time / 10000, time % 10000 / 100, time % 100);
  return text;
}

std::string FormatFraction(std::int64_t fraction) {
  auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(fraction));
  char text[16];
  std::snprintf(text, sizeof text, "%09d", low);
  std::string digits = text;
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

std::string FormatTimeWithFraction(std::int32_t time, std::int64_t fraction) {
  std::string text = FormatTime(time);
  if (fraction != 0) text += "." + FormatFraction(fraction);
  return text;
}

std::string FormatInt64(std::int64_t value) { return std::to_string(value); }

}  // namespace transrep::report
