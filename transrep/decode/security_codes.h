// The security codes a stored record names, for the security filters.
#pragma once

#include <string>
#include <string_view>

#include "decode/trans_description.h"

namespace transrep::decode {

// The SECCODE (any case) and CO_SECCODE fields of the record, blanks trimmed;
// empty for types that name no security or records that end before the field.
// Optional fields count only in records of full length of types that may hold them.
std::string FindSecCode(const CTransDescription& description, std::string_view record);
std::string FindCoSecCode(const CTransDescription& description, std::string_view record);

}  // namespace transrep::decode
