// Transaction flag filters as the settings write them: numbers joined by
// commas, optionally ended by the mode word ("0x10,4,any").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/export_settings.h"

struct FlagFilter {
  std::uint32_t mask = 0;
  FlagMatchMode mode = FlagMatchMode::all;
};

// The longest flag text that is read; the rest is dropped with a log record.
inline constexpr std::size_t kFlagTextMax = 1023;

// The numbers' bitwise OR and the mode (all when the last item is no mode
// word). An item beginning with "0x" is hexadecimal, any other decimal.
FlagFilter ParseFlagText(std::string_view text);
