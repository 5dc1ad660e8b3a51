// Certificate validity times as the provider handles them: Message-PRO's
// texts ("Jan  5 13:04:09 2025 GMT") read into FILETIME values, UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cryptbridge {

// 100-nanosecond intervals since 1601-01-01 UTC, as a Windows FILETIME holds them.
using FileTimeValue = std::uint64_t;

// The time of a validity text read with "%3s %d %d:%d:%d %d"; nothing for a
// text that does not read so or names no month from "Jan" to "Dec".
std::optional<FileTimeValue> ParseValidityText(std::string_view text);

FileTimeValue FileTimeNow();

inline constexpr FileTimeValue kFileTimeTicksPerSecond = 10'000'000;

}  // namespace cryptbridge
