// The templates of the provider's settings dialogs, which the module's
// resources carry.
#pragma once

#include <vector>

#include "compat/dialog_template.h"

namespace cryptbridge {

// The main settings dialog and its two advanced dialogs, in English and in Russian.
std::vector<compat::DialogTemplate> SettingsDialogTemplates();

}  // namespace cryptbridge
