// Base64 as the provider writes and reads it where Windows converts between
// binary and text for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cryptbridge {

// Standard Base64 in lines of 64 characters, each ending in a line feed.
std::string EncodeBase64Lines(std::string_view bytes);

// Base64 in any form: with or without "-----BEGIN ...-----" and "-----END
// ...-----" lines around it, broken into lines or not. Nothing for text that
// is no Base64 or decodes to nothing.
std::optional<std::string> DecodeBase64Any(std::string_view text);

}  // namespace cryptbridge
