// Texts cross the library's boundary as Windows-1251, as everywhere in the system;
// certificates hold UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace mespro {

// Characters that Windows-1251 lacks become '?'.
std::string Utf8ToWindows1251(std::string_view utf8);

// Throws kBadNameAttribute for bytes that are not Windows-1251 (0x98 is unassigned).
std::string Windows1251ToUtf8(std::string_view text);

}  // namespace mespro
