// The window that the module's dialogs and message boxes belong to: for a
// provider, the parent window its dispatcher gives it (provider parameter 1).
#pragma once

#include "compat/dialog_host.h"

namespace winsupport {

void SetParentWindow(compat::WindowHandle window);

// Null until one is set.
compat::WindowHandle ParentWindow();

}  // namespace winsupport
