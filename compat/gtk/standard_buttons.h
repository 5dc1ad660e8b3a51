// The buttons of message boxes and choosers, labelled in the language of
// their owner (own_windows.h), as GTK mnemonic labels.
#pragma once

#include "compat/resources.h"

namespace gtkhost {

enum class StandardButton { kOk, kCancel, kYes, kNo, kOpen, kSave };

const char* ButtonLabel(StandardButton button, compat::LanguageId language);

}  // namespace gtkhost
