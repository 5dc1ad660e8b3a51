// Ids of the test program's resources.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kMessageFileNotFound = 0xC00003E8;
inline constexpr std::uint32_t kMessageEnglishOnly = 0xC00003E9;
inline constexpr std::uint32_t kStringSection = 102;
