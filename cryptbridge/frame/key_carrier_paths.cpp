/*
 * Normalizes key carrier paths: token paths are recognized by prefix and kept as given, other
 * paths are resolved against a base directory, and directories get a closing backslash.
 */
#include "cryptbridge/frame/key_carrier_paths.h"

#include <array>

#include "compat/text1251.h"
#include "winsupport/path_helpers.h"

namespace cryptbridge {

bool IsTokenPath(std::string_view path) {
  static constexpr std::array<std::string_view, 4> kPrefixes{"ibutton:", "etoken:", "rutoken:", "pkcs11:"};
  for (std::string_view prefix : kPrefixes) {
    // A separator must follow the prefix, so "etoken:" alone or "etoken:x" is not a token path.
    if (compat::StartsWithNoCase(path, prefix) && path.size() > prefix.size() &&
        (path[prefix.size()] == '\\' || path[prefix.size()] == '/')) {
      return true;
    }
  }
  return false;
}

std::string WithClosingSeparator(std::string path, std::size_t limit) {
  if (path.ends_with('/')) {
    path.back() = '\\';
  } else if (!path.ends_with('\\') && path.size() < limit) {
    // At limit the separator is left off rather than pushing the path past it.
    path += '\\';
  }
  return path;
}

std::string AbsoluteCarrierPath(std::string_view path, std::string_view baseDirectory, std::size_t limit) {
  // Cut before the token test, so even a token path is kept to at most limit characters.
  std::string kept(path.substr(0, limit));
  if (IsTokenPath(kept)) return kept;
  std::string absolute = winsupport::MakeAbsolutePath(kept, baseDirectory);
  // A resolved path that is empty or longer than limit falls back to the cut original.
  return absolute.empty() || absolute.size() > limit ? kept : absolute;
}

}  // namespace cryptbridge
