// Texts as the provider hands them out, and what tells their language apart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "winsupport/message_text.h"

namespace cryptbridge::testing {

inline constexpr winsupport::Language kEnglish{0x09, 1, 1};
inline constexpr winsupport::Language kRussian{0x19, 1, 1};

// The Windows-1251 text of id, or "" when LoadMessageText finds none.
inline std::string Loaded(std::uint32_t id, winsupport::Language language) {
  std::string text;
  return winsupport::LoadMessageText(id, text, language) ? text : std::string();
}

inline bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Windows-1251 puts the Cyrillic letters (but two) at 0xC0 to 0xFF.
inline bool HasCyrillic(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; });
}

}  // namespace cryptbridge::testing
