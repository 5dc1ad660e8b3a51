/*
 * Copies and formats texts into caller-supplied buffers without writing past them. FormatError
 * formats into a fixed stack buffer first, then CopyText cuts the result to the caller's size.
 */
#include "winsupport/error_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace winsupport {

void CopyText(char* out, std::int32_t size, std::string_view text) {
  if (out == nullptr || size <= 0) return;
  // For example, size 4 and "hello" copy 3 characters, giving "hel" and a NUL, while size 1 writes
  // only the NUL.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  std::copy_n(text.data(), n, out);
  out[n] = '\0';
}

void ClearText(char* out, std::int32_t size) { CopyText(out, size, {}); }

std::string IncomingText(const char* text, std::int32_t size) {
  if (text == nullptr || size <= 0) return {};
  // strnlen stops at size, so a buffer with no NUL inside it yields exactly size characters.
  return std::string(text, strnlen(text, static_cast<std::size_t>(size)));
}

std::string FormatTextV(const char* format, va_list arguments) {
  char text[kFormatLimit + 1];
  std::vsnprintf(text, sizeof text, format, arguments);
  return text;
}

std::string FormatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatTextV(format, arguments);
  va_end(arguments);
  return text;
}

void FormatError(char* err, std::int32_t errLen, const char* format, ...) {
  if (err == nullptr || errLen <= 0 || format == nullptr || *format == '\0') return;
  va_list arguments;
  va_start(arguments, format);
  CopyText(err, errLen, FormatTextV(format, arguments));
  va_end(arguments);
}

}  // namespace winsupport
