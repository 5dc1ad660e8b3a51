// How key carrier paths are written: Windows settings use backslashes and a trailing
// separator, token carriers a prefix such as "etoken:\".
#pragma once

#include <filesystem>
#include <string_view>

namespace pse {

// True for "ibutton:", "etoken:", "rutoken:" or "pkcs11:" followed by a slash or backslash.
bool IsTokenPath(std::string_view path);

// A path as Windows settings write it: backslashes read as separators.
std::filesystem::path CallerPath(std::string_view path);

// The directory a carrier path names: backslashes read as separators, trailing ones dropped.
std::filesystem::path CarrierDirectory(std::string_view path);

}  // namespace pse
