// Resources by language: what stands in for the message tables and string
// tables of a Windows module. Tables are written as UTF-8 source text and hand
// out Windows-1251 text, converted once when the table is made.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace compat {

// A Windows language identifier: primary language in the low 10 bits, sublanguage above.
using LanguageId = std::uint16_t;

constexpr LanguageId MakeLanguageId(unsigned primaryLanguage, unsigned subLanguage) {
  return static_cast<LanguageId>((subLanguage << 10) | primaryLanguage);
}

inline constexpr LanguageId kLanguageEnglish = MakeLanguageId(0x09, 1);  // 1033
inline constexpr LanguageId kLanguageRussian = MakeLanguageId(0x19, 1);  // 1049

// One text of a table, as written in the source.
struct TextResource {
  std::uint32_t id;
  std::string_view utf8;
};

// The texts of one language.
struct LanguageTexts {
  LanguageId language;
  std::initializer_list<TextResource> texts;
};

// Texts by id and language.
class TextTable {
 public:
  TextTable() = default;
  TextTable(std::initializer_list<LanguageTexts> languages);

  // The Windows-1251 text of the id in exactly that language, if there is one.
  std::optional<std::string_view> Find(std::uint32_t id, LanguageId language) const;

 private:
  std::map<std::pair<LanguageId, std::uint32_t>, std::string> texts_;
};

}  // namespace compat
