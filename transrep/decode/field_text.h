// Text helpers of field formatting: blanks, implied decimal points, dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace transrep::decode {

std::string_view TrimBlanks(std::string_view text);

// The decimal number the text begins with, as the C conversions read it
// (blanks and a sign in front allowed), limited to the int range; 0 when
// the text does not begin with a number.
std::int32_t ReadLeadingInt(std::string_view text);

// Removes the zeros that carry no value. With a point: zeros at both ends go,
// an empty result becomes "0.0", a point at either end gets a 0 beside it
// ("00012.3400" -> "12.34", "0012." -> "12.0"). Without a point the text is
// an integer and only its leading zeros go ("0001500" -> "1500", "000" -> "0").
void NormalizeDecimal(std::string& text);

// Whether YYYYMMDD is a date of the years 2001 to 3000 (day 0 allowed).
bool IsPlausibleDate(std::int32_t yyyymmdd);

}  // namespace transrep::decode
