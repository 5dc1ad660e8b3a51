/*
 * Resolves the language of a call's messages from the caller's primary, sub and resource
 * sublanguage, checked against winsupport's current language.
 */
#include "cryptbridge/frame/call_language.h"

namespace cryptbridge {
namespace {

constexpr std::uint16_t kAnyResourceSubLanguage = 0xFFFF;

}  // namespace

winsupport::Language CallLanguage(std::uint16_t primaryLanguage, std::uint16_t subLanguage,
                                  std::uint16_t resourceSubLanguage) {
  // 0xFFFF stands for any resource sublanguage and is read as 1, so a caller passing (primary,
  // sub, 0xFFFF) is accepted only while the current resource sublanguage is 1.
  if (resourceSubLanguage == kAnyResourceSubLanguage) resourceSubLanguage = 1;
  const winsupport::Language current = winsupport::CurrentLanguage();
  if (resourceSubLanguage == current.resourceSubLanguage &&
      winsupport::CheckLanguage(primaryLanguage, subLanguage, resourceSubLanguage)) {
    return {primaryLanguage, subLanguage, resourceSubLanguage};
  }
  return current;
}

}  // namespace cryptbridge
