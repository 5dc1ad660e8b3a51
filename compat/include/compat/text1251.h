// Windows-1251 text: the system's own encoding inside, converted at the edges
// that a person reads on Linux (log file, console, command line).
#pragma once

#include <string>
#include <string_view>

namespace compat {

// Characters with no Windows-1251 form become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// The one unassigned byte (0x98) becomes '?'.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Case mapping by the Windows-1251 rules, Cyrillic letters included.
char UpperCp1251(char c);
char LowerCp1251(char c);
std::string ToUpperCp1251(std::string_view text);
std::string ToLowerCp1251(std::string_view text);

// Equality and prefix tests without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace compat
