// Key carrier paths: token carriers ("etoken:\" and the like) and carrier
// directories, which are always written with a closing separator.
#pragma once

#include <string>
#include <string_view>

namespace cryptbridge {

// The longest path the provider keeps (MAX_PATH without the NUL).
inline constexpr std::size_t kPathLimit = 259;

// "ibutton:", "etoken:", "rutoken:" or "pkcs11:" directly followed by a separator.
bool IsTokenPath(std::string_view path);

// A closing '/' becomes '\'; a path without a closing separator gets '\'
// while it is shorter than limit.
std::string WithClosingSeparator(std::string path, std::size_t limit = kPathLimit);

// A carrier or keys path as the provider keeps it: a token path as it is, any
// other made absolute against the base directory (left as it is when that
// cannot be done), cut to limit.
std::string AbsoluteCarrierPath(std::string_view path, std::string_view baseDirectory,
                                std::size_t limit = kPathLimit);

}  // namespace cryptbridge
