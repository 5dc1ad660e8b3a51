// Texts inside the system are Windows-1251; certificates hold UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pse {

enum class TextEncoding { kUtf8, kWindows1251 };

// UTF-8 in the encoding; characters Windows-1251 lacks become '?'.
std::string FromUtf8(std::string_view utf8, TextEncoding encoding);

// Nothing for bytes that are not Windows-1251 (0x98 is unassigned).
std::optional<std::string> Windows1251ToUtf8(std::string_view text);

}  // namespace pse
