/*
 * Maps each (language, id) pair to its text, converted from UTF-8 to Windows-1251 once at
 * construction. A later duplicate pair replaces an earlier one.
 */
#include "compat/resources.h"

#include "compat/text1251.h"

namespace compat {

TextTable::TextTable(std::initializer_list<LanguageTexts> languages) {
  for (const LanguageTexts& group : languages) {
    for (const TextResource& text : group.texts) texts_[{group.language, text.id}] = Utf8ToCp1251(text.utf8);
  }
}

std::optional<std::string_view> TextTable::Find(std::uint32_t id, LanguageId language) const {
  auto found = texts_.find({language, id});
  if (found == texts_.end()) return std::nullopt;
  return found->second;
}

}  // namespace compat
