// Reading the signed file of a file signature check.
#pragma once

#include <optional>
#include <string>

#include "winsupport/error_buffer.h"

namespace cryptbridge {

// The whole file; nothing, with the reason written, when it cannot be had.
// path: the Windows-1251 text the caller gave, which the messages name.
std::optional<std::string> ReadSignedFile(const std::string& path, const winsupport::ErrorBuffer& error);

}  // namespace cryptbridge
