// Small text helpers.
#pragma once

#include <string>
#include <string_view>

namespace winsupport {

// True for an empty text or one of blanks only (space, tab, line feed,
// vertical tab, form feed, carriage return).
bool IsBlank(std::string_view text);

// Replaces every occurrence of from (not empty) by to, left to right.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace winsupport
