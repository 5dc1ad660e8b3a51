/*
 * Classifies and normalises the location strings that callers pass for a carrier. IsTokenPath
 * recognises a few device prefixes, and the other two turn backslashes into forward slashes before
 * building a path.
 */
#include "pse/carrier_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace pse {

bool IsTokenPath(std::string_view path) {
  static constexpr std::array<std::string_view, 4> kPrefixes = {"ibutton:", "etoken:", "rutoken:", "pkcs11:"};
  for (std::string_view prefix : kPrefixes) {
    // A path no longer than the prefix has no room for a separator, and this check also keeps
    // path[prefix.size()] in range. Example: "EToken:/1" matches case-insensitively, while
    // "etoken:" alone or "etoken:x" does not.
    if (path.size() <= prefix.size()) continue;
    bool same = std::equal(prefix.begin(), prefix.end(), path.begin(), [](char a, char b) {
      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    char separator = path[prefix.size()];
    if (same && (separator == '/' || separator == '\\')) return true;
  }
  return false;
}

std::filesystem::path CallerPath(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  return std::filesystem::path(text);
}

std::filesystem::path CarrierDirectory(std::string_view path) {
  std::string text = CallerPath(path).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return std::filesystem::path(text);
}

}  // namespace pse
