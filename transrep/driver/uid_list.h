// User identifier lists ("UID", "ExcludeUID"): decimal numbers joined by commas.
#pragma once

#include <string>
#include <string_view>

// True for a user identifier: decimal digits only, within the 32-bit range of
// the database's user ids. The list goes into a statement as it stands, so
// nothing else may pass.
bool IsValidUid(std::string_view item);

struct UidList {
  std::string list;         // the items joined by commas, no spaces
  std::string invalidItem;  // the first item that is no user identifier, if any
};

// Splits text at commas and joins its non-empty items again; stops at the
// first item that is no user identifier.
UidList BuildUidList(std::string_view text);
