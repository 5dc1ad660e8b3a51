// Reading one value straight from an INI file, for values too long for the
// profile functions, which cut every value at compat::kProfileValueMax.
#pragma once

#include <string>
#include <string_view>

namespace Library::Ini {

// The line without the characters 0 to 32 at either end; bytes 128 to 255
// (Cyrillic letters among them) are kept.
std::string_view TrimBlanks(std::string_view line);

// The value of key in the first [section] of the file at path (a file-system
// name), section and key compared exactly, case included; defaultValue when the
// file cannot be read or holds no such key.
std::string ReadValueDirect(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view defaultValue);

}  // namespace Library::Ini
