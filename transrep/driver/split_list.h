// Comma lists of the settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The pieces of text between separators, each without spaces (character 32) at
// either end. Empty pieces are skipped; a piece of spaces gives an empty item.
std::vector<std::string> SplitList(std::string_view text, char separator);
