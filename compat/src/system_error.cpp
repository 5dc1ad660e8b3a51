#include "compat/system_error.h"

#include <langinfo.h>

#include <array>
#include <cstring>
#include <string_view>

#include "compat/text1251.h"

namespace compat {

std::optional<std::string> SystemErrorText(int code) {
  if (strerrorname_np(code) == nullptr) return std::nullopt;
  std::array<char, 1024> buffer{};
  const char* text = strerror_r(code, buffer.data(), buffer.size());
  // The text is in the language and encoding of the process's locale.
  if (std::string_view(nl_langinfo(CODESET)) == "UTF-8") return Utf8ToCp1251(text);
  return std::string(text);
}

}  // namespace compat
