/*
 * Fetches the system's text for an error code and strips a trailing "\r\n", "\n" or "\r". When the
 * system has no text, it falls back to a hex code text.
 */
#include "winsupport/system_error_text.h"

#include "compat/system_error.h"
#include "winsupport/error_buffer.h"

namespace winsupport {

bool GetSystemErrorText(int code, std::string& out) {
  std::optional<std::string> text = compat::SystemErrorText(code);
  if (!text) {
    out = FormatText("System error 0x%04x", static_cast<unsigned>(code));
    return false;
  }
  if (text->ends_with('\n')) text->pop_back();
  if (text->ends_with('\r')) text->pop_back();
  out = std::move(*text);
  return true;
}

}  // namespace winsupport
