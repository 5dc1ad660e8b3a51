// System error texts: what stands in for FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM).
#pragma once

#include <optional>
#include <string>

namespace compat {

// The system's text for an errno-style code, in Windows-1251; nothing for a
// code the system does not know.
std::optional<std::string> SystemErrorText(int code);

}  // namespace compat
