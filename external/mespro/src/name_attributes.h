// The attributes of a DER-encoded name, by index.
#pragma once

#include <string>
#include <string_view>

namespace mespro {

// Throw kBadNameAttribute when the bytes are not a name, kIndexPastEnd for an index
// outside it.
int NameAttributeCount(std::string_view der);
std::string NameAttributeOid(std::string_view der, int index);
std::string NameAttributeValue(std::string_view der, int index);

}  // namespace mespro
