// The management dialogs' own texts: messages, captions, chooser titles and
// filters. They are written here as UTF-8 and handed out as Windows-1251.
#pragma once

#include <string>
#include <string_view>

namespace cipherhub {

// True while the dispatcher's language is Russian (primary language 0x19).
bool RussianLanguage();

// The text in the dispatcher's language.
std::string Localized(std::string_view english, std::string_view russian);

// A text shown the same in either language.
std::string Fixed(std::string_view utf8);

}  // namespace cipherhub
