// The user-interface language of the module: one current triple that selects
// its texts and dialogs, and the LanguageInfo record that carries it to providers.
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"

namespace winsupport {

struct Language {
  std::uint16_t primaryLanguage;
  std::uint16_t subLanguage;
  // The sublanguage of message lookups; fixed for the module's lifetime.
  std::uint16_t resourceSubLanguage;

  bool operator==(const Language&) const = default;
};

// English (United States).
inline constexpr Language kDefaultLanguage{0x09, 1, 1};

// True when the module carries texts in MAKELANGID(primary, sub) and the
// resource sublanguage is the current one. The module's own languages need no
// locale installed on the system: their texts come with the module.
bool CheckLanguage(std::uint16_t primaryLanguage, std::uint16_t subLanguage, std::uint16_t resourceSubLanguage);

// Adopts a record whose tag is 1 and whose language passes CheckLanguage;
// otherwise changes nothing and returns false.
bool SetLanguage(const LanguageInfo* info);

// Fills the record (tag 1) with the current language; false for a null pointer.
bool GetLanguage(LanguageInfo* info);

Language CurrentLanguage();

// Makes the language current without checking it; for callers that checked it.
void SetCurrentLanguage(Language language);

}  // namespace winsupport
