/*
 * Small text helpers for field formatting: blank trimming, a clamped integer read, decimal zero
 * removal and a date range check.
 */
#include "field_text.h"

#include <algorithm>
#include <cstdlib>

namespace transrep::decode {

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // first exists, so find_last_not_of cannot return npos here.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::int32_t ReadLeadingInt(std::string_view text) {
  // strtoll needs a terminated string, and a string_view may not be one.
  const std::string terminated(text);
  const long long value = std::strtoll(terminated.c_str(), nullptr, 10);
  // Out-of-range values are clamped: "9999999999" gives 2147483647.
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void NormalizeDecimal(std::string& text) {
  // "000" becomes empty here, then "0" below.
  text.erase(0, text.find_first_not_of('0'));
  if (text.find('.') == std::string::npos) {
    // Trailing zeros of an integer are part of its value.
    if (text.empty()) text = "0";
    return;
  }
  text.erase(text.find_last_not_of('0') + 1);
  // "000.000" becomes ".000", then ".", then empty, and ends as "0.0".
  if (text == ".") text.clear();
  if (text.empty()) {
    text = "0.0";
    return;
  }
  if (text.front() == '.') text.insert(0, 1, '0');
  if (text.back() == '.') text += '0';
}

bool IsPlausibleDate(std::int32_t yyyymmdd) {
  // 20240109 gives day 9, month 1 and year 2024. Day 0 passes because only its upper bound is
  // checked.
  std::int32_t day = yyyymmdd % 100;
  std::int32_t month = yyyymmdd / 100 % 100;
  std::int32_t year = yyyymmdd / 10000;
  return day <= 31 && month >= 1 && month <= 12 && year >= 2001 && year <= 3000;
}

}  // namespace transrep::decode
