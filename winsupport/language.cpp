#include "winsupport/language.h"

#include <algorithm>
#include <mutex>

#include "compat/resources.h"
#include "winsupport/own_module.h"

namespace winsupport {
namespace {

// Set while a library is initialized or configured and read by any thread
// that formats a text, so it is read and written under a lock.
std::mutex languageMutex;
Language current = kDefaultLanguage;

}  // namespace

Language CurrentLanguage() {
  std::lock_guard lock(languageMutex);
  return current;
}

void SetCurrentLanguage(Language language) {
  std::lock_guard lock(languageMutex);
  current = language;
}

bool CheckLanguage(std::uint16_t primaryLanguage, std::uint16_t subLanguage, std::uint16_t resourceSubLanguage) {
  if (resourceSubLanguage != CurrentLanguage().resourceSubLanguage) return false;
  const auto& languages = OwnResources().languages;
  return std::find(languages.begin(), languages.end(), compat::MakeLanguageId(primaryLanguage, subLanguage)) !=
         languages.end();
}

bool SetLanguage(const LanguageInfo* info) {
  if (info == nullptr || info->tag != kLanguageInfoTag) return false;
  if (!CheckLanguage(info->primaryLanguage, info->subLanguage, info->resourceSubLanguage)) return false;
  SetCurrentLanguage({info->primaryLanguage, info->subLanguage, info->resourceSubLanguage});
  return true;
}

bool GetLanguage(LanguageInfo* info) {
  if (info == nullptr) return false;
  const Language language = CurrentLanguage();
  *info = LanguageInfo{kLanguageInfoTag, language.primaryLanguage, language.subLanguage, language.resourceSubLanguage};
  return true;
}

}  // namespace winsupport
