// Upper-case hexadecimal text of bytes, the form of the journal's pure data and hashes.
#pragma once

#include <string>
#include <string_view>

namespace demo {

std::string HexUpper(std::string_view bytes);

}  // namespace demo
