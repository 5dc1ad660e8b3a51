#include "value_formats.h"

#include <charconv>
#include <cstdio>

namespace transrep::report {

namespace {

// The value as "%0<width>d" writes it.
void AppendPadded(std::string& out, std::int32_t value, int width) {
  char digits[16];
  if (value < 0) {
    // Not a date or time the database delivers; the C formatting says how it looks.
    const int length = std::snprintf(digits, sizeof digits, "%0*d", width, value);
    out.append(digits, static_cast<std::size_t>(length));
    return;
  }
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  if (end - digits < width) out.append(static_cast<std::size_t>(width - (end - digits)), '0');
  out.append(digits, end);
}

// Three numbers, zero-padded to the widths, with the separator between them.
std::string Joined(std::int32_t first, int firstWidth, std::int32_t second, std::int32_t third, char separator) {
  std::string text;
  AppendPadded(text, first, firstWidth);
  text += separator;
  AppendPadded(text, second, 2);
  text += separator;
  AppendPadded(text, third, 2);
  return text;
}

}  // namespace

std::string FormatReportDate(std::int32_t date) {
  if (date == 0) return {};
  return FormatQueryDate(date);
}

std::string FormatQueryDate(std::int32_t date) { return Joined(date / 10000, 4, date % 10000 / 100, date % 100, '-'); }

std::string FormatTime(std::int32_t time) { return Joined(time / 10000, 2, time % 10000 / 100, time % 100, ':'); }

std::string FormatFraction(std::int64_t fraction) {
  std::string digits;
  AppendPadded(digits, static_cast<std::int32_t>(static_cast<std::uint32_t>(fraction)), 9);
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
