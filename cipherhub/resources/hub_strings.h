// Ids of the dispatcher's string table.
#pragma once

#include <cstdint>

namespace cipherhub {

// The ids run from 102 to 107 in a row, and each has an English and a Russian text in StringTable.
inline constexpr std::uint32_t kStringEntryNotAdded = 102;
inline constexpr std::uint32_t kStringModuleNotLoadable = 103;
inline constexpr std::uint32_t kStringModuleKeyMissing = 104;
inline constexpr std::uint32_t kStringVersionNotSupported = 105;
inline constexpr std::uint32_t kStringWrongUsageMode = 106;
inline constexpr std::uint32_t kStringModuleNotFound = 107;

}  // namespace cipherhub
