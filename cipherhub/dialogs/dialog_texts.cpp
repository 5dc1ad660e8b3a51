/*
 * Picks a message's English or Russian text by the current language and converts it from UTF-8 to
 * Windows-1251 for the dialogs.
 */
#include "cipherhub/dialogs/dialog_texts.h"

#include "compat/text1251.h"
#include "winsupport/language.h"

namespace cipherhub {
namespace {

// 0x19 is the Windows primary language id of Russian.
constexpr std::uint16_t kRussian = 0x19;

}  // namespace

bool RussianLanguage() { return winsupport::CurrentLanguage().primaryLanguage == kRussian; }

std::string Localized(std::string_view english, std::string_view russian) {
  return compat::Utf8ToCp1251(RussianLanguage() ? russian : english);
}

std::string Fixed(std::string_view utf8) { return compat::Utf8ToCp1251(utf8); }

}  // namespace cipherhub
