// Localized texts of the own module: its message table, then its string table.
#pragma once

#include <cstdint>
#include <string>

#include "winsupport/language.h"

namespace winsupport {

// The text of id in MAKELANGID(primary, resourceSub) of the language, or in
// English when that language lacks it: from the message table (a closing line
// end removed) or else from the string table; each "#" becomes a double quote.
// When neither table has it, out is "Unknown resource identifier <id>" and the result false.
bool LoadMessageText(std::uint32_t id, std::string& out, Language language);

// The text of id used as the printf format of the further arguments. False, with
// out untouched, when there is no such text.
bool FormatMessageText(std::uint32_t id, std::string& out, Language language, ...);

}  // namespace winsupport
