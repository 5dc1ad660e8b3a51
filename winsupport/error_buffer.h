// Texts in callers' buffers: the error buffer (err, errLen) that most
// exported functions end with, and other text buffers with their sizes.
// A null buffer or a size of 0 or less asks for nothing, and nothing is
// read or written beyond size - 1 characters and the terminating NUL.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

namespace winsupport {

// The longest text FormatError hands out.
inline constexpr std::size_t kFormatLimit = 4095;

// Writes text, cut to size - 1 characters, and a NUL.
void CopyText(char* out, std::int32_t size, std::string_view text);

// Empties the buffer (its first byte becomes NUL).
void ClearText(char* out, std::int32_t size);

// The text a buffer holds on entry, read no further than its size.
std::string IncomingText(const char* text, std::int32_t size);

// The printf result of format, cut to kFormatLimit characters.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatTextV(const char* format, va_list arguments);

// A caller's error buffer, passed along as one value.
struct ErrorBuffer {
  char* text = nullptr;
  std::int32_t length = 0;

  void Clear() const { ClearText(text, length); }
  void Write(std::string_view message) const { CopyText(text, length, message); }
};

// Formats into the error buffer; does nothing for a null or empty format.
void FormatError(char* err, std::int32_t errLen, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace winsupport
