/*
 * Reads leading numbers the way the C conversions do: LeadingInt through strtol, clamped to the
 * int range, and LeadingUnsigned32 by its own digit loop.
 */
#include "driver/leading_value.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of an ASCII digit or letter, 36 for anything else.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 36;
}

}  // namespace

int LeadingInt(std::string_view text) {
  long value = std::strtol(std::string(text).c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::uint32_t LeadingUnsigned32(std::string_view text, int base) {
  size_t pos = 0;
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  bool negative = pos < text.size() && text[pos] == '-';
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
  if (base == 16 && (text.substr(pos, 2) == "0x" || text.substr(pos, 2) == "0X")) pos += 2;

  unsigned long long magnitude = 0;
  for (; pos < text.size() && DigitValue(text[pos]) < base; ++pos) {
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(text[pos]));
    // Checked after every digit, so a text beyond 32 bits, such as "4294967296", gives 0xFFFFFFFF
    // whatever its sign.
    if (magnitude > UINT32_MAX) return UINT32_MAX;
  }
  std::uint32_t value = static_cast<std::uint32_t>(magnitude);
  // Negation modulo 2^32: "-1" gives 0xFFFFFFFF and "-0" gives 0.
  return negative ? static_cast<std::uint32_t>(0u - value) : value;
}
