// The one-line input dialog that asks for passwords and other texts: its
// template, which a module's resources include, and the call that shows it.
#pragma once

#include <string>
#include <string_view>

#include "compat/dialog_host.h"

namespace winsupport {

inline constexpr int kInputDialogId = 110;
inline constexpr int kInputEditControl = 102;
inline constexpr int kInputPromptControl = 103;

// The longest title or prompt shown, and the longest text handed back.
inline constexpr std::size_t kInputTitleMax = 511;
inline constexpr std::size_t kInputValueMax = 1023;

// Template 110 in Russian for 1049, in English for any other language.
compat::DialogTemplate InputDialogTemplate(compat::LanguageId language);

// Shows the own module's template 110 in the current language, owned by the
// module's parent window, with title and prompt (Windows-1251, each cut to
// kInputTitleMax characters) and the edit hiding what is typed when password
// is set. The edit starts empty. Returns 1 with the text entered (at most
// kInputValueMax characters) in value when the user confirmed; otherwise 0,
// value unchanged.
int InputTextDialog(std::string_view title, std::string_view prompt, std::string& value, bool password);

}  // namespace winsupport
