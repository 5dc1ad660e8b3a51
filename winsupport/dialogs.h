// Dialogs and message boxes of the own module, shown through the compat dialog host.
#pragma once

#include <cstdint>
#include <string_view>

#include "compat/dialog_host.h"
#include "winsupport/language.h"

namespace winsupport {

// Runs the own module's dialog template id in MAKELANGID(primary, sub) of the
// language and returns the result its procedure ended it with; 0 when the
// module has no such template, which callers take as a cancelled dialog.
std::intptr_t ShowDialogById(int id, compat::DialogProcedure& procedure, compat::WindowHandle parent,
                             Language language);

// A message box (MessageBoxA's texts, type and answer), through the control
// library's hooks when the module allows them.
int ShowMessageBox(compat::WindowHandle owner, std::string_view text, std::string_view caption, unsigned type);

}  // namespace winsupport
