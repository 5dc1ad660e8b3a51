// Numbers read the way the C conversions read them: optional blanks and sign,
// then digits up to the first other character; no digits give 0.
#pragma once

#include <cstdint>
#include <string_view>

// Decimal, limited to the int range.
int LeadingInt(std::string_view text);

// In the given base, as a 32-bit unsigned conversion gives it: a minus sign
// negates modulo 2^32, a value beyond 32 bits gives 0xFFFFFFFF.
std::uint32_t LeadingUnsigned32(std::string_view text, int base);
